/*
 * Turns the bytes of an IPTC section into named values and lets callers look up, change, add and
 * remove them in memory. ReadDatasets walks the bytes and gives one entry per dataset it accepts;
 * ParseToStrings prints those entries, while ReadIPTCStrings folds them into tags_, the list the
 * name-based methods share. A static table supplies name, record and dataset number for new
 * entries. Changes stay in tags_: no method here writes them back to a section or a file.
 */
#include "imaging/NVIptc.h"

#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Plain-data form of a TTagEntry: IptcTable copies record into Spare, dataset into Tag and size
// into RawSize.
struct IptcRow {
    uint16_t record;
    uint16_t dataset;
    const char* name;
    const char* desc;
    int size;
};

// Dataset numbers alone are not unique: 10 is Urgency in record 2 and Subfile in record 8, so a
// lookup must compare both numbers. The name SKIP marks a dataset that ReadDatasets recognises but
// leaves out.
const IptcRow rows[] = {
    {2, 0, "SKIP", "Record Version", 64},
    {2, 3, "ObjectType", "Object Type Ref", 67},
    {2, 4, "ObjectAttr", "Object Attribute Ref", 67},
    {2, 5, "ObjectName", "Object name", 64},
    {2, 7, "EditStatus", "Edit Status", 64},
    {2, 8, "EditorialUpdate", "Editorial Update", 2},
    {2, 10, "Urgency", "Urgency", 1},
    {2, 12, "SubRef", "Subject Reference", 236},
    {2, 15, "Category", "Category", 3},
    {2, 20, "SuppCategory", "Supplemental category", 32},
    {2, 22, "FixtureID", "Fixture ID", 32},
    {2, 25, "Keywords", "Keywords", 64},
    {2, 26, "ContentLocCode", "Content Location Code", 3},
    {2, 27, "ContentLocName", "Content Location Name", 64},
    {2, 30, "ReleaseDate", "Release Date", 8},
    {2, 35, "ReleaseTime", "Release Time", 11},
    {2, 37, "ExpireDate", "Expiration Date", 8},
    {2, 38, "ExpireTime", "Expiration Time", 11},
    {2, 40, "SpecialInstru", "Special Instructions", 256},
    {2, 42, "ActionAdvised", "Action Advised", 2},
    {2, 45, "RefService", "Reference Service", 10},
    {2, 47, "RefDate", "Reference Date", 8},
    {2, 50, "RefNumber", "Reference Number", 8},
    {2, 55, "DateCreated", "Date created", 8},
    {2, 60, "TimeCreated", "Time created", 11},
    {2, 62, "DigitizeDate", "Digital Creation Date", 8},
    {2, 63, "DigitizeTime", "Digital Creation Time", 11},
    {2, 65, "OriginatingProgram", "Originating Program", 32},
    {2, 70, "ProgramVersion", "Program version", 10},
    {2, 75, "ObjectCycle", "Object Cycle", 1},
    {2, 80, "ByLine", "ByLine", 32},
    {2, 85, "ByLineTitle", "ByLine Title", 32},
    {2, 90, "City", "City", 32},
    {2, 92, "SubLocation", "Sublocation", 32},
    {2, 95, "State", "Province/State", 32},
    {2, 100, "LocationCode", "Country/Primary Location Code", 3},
    {2, 101, "LocationName", "Country/Primary Location Name", 64},
    {2, 103, "TransmissionRef", "Original Transmission Reference", 32},
    {2, 105, "ImageHeadline", "Image headline", 256},
    {2, 110, "ImageCredit", "Image credit", 32},
    {2, 115, "Source", "Source", 32},
    {2, 116, "Copyright", "Copyright Notice", 128},
    {2, 118, "Contact", "Contact", 128},
    {2, 120, "ImageCaption", "Image caption", 2000},
    {2, 122, "ImageCaptionWriter", "Image caption writer", 32},
    {2, 130, "ImageType", "Image type", 2},
    {2, 131, "Orientation", "Image Orientation", 1},
    {2, 135, "LangID", "Language ID", 3},
    {8, 10, "Subfile", "Subfile", 2},
};

bool multiValue(const TTagEntry& e) { return e.Spare == 2 && (e.Tag == 20 || e.Tag == 25); }

}  // namespace

// Built on the first call and shared afterwards. The entries serve as templates: callers copy one
// and set Display, which the table leaves unset.
const std::vector<TTagEntry>& IptcTable() {
    static const std::vector<TTagEntry> table = [] {
        std::vector<TTagEntry> t;
        for (const IptcRow& r : rows) {
            TTagEntry e;
            e.Spare = r.record;
            e.Tag = r.dataset;
            e.Name = r.name;
            e.Desc = r.desc;
            e.RawSize = r.size;
            t.push_back(e);
        }
        return t;
    }();
    return table;
}

// Finds the first byte 0x1C followed by record 2 or 8, then hops from dataset to dataset by their
// lengths. With that marker at position 20, the record is at 21, the dataset number at 22, the
// length at 23 and 24 (high byte first) and the data at 25; a length of 5 puts the next marker at
// 30 and the next record at 31.
std::vector<TTagEntry> TIPTCdata::ReadDatasets(const std::string& s) {
    std::vector<TTagEntry> out;
    const int64_t n = static_cast<int64_t>(s.size());
    // Positions below count from 1, as in the section text.
    auto byte = [&](int64_t pos) { return static_cast<unsigned char>(s[size_t(pos - 1)]); };
    size_t sig = s.find("Photoshop 3.0");
    // The signature has 13 characters and sig counts from 0, so sig 0 starts the search at
    // position 14, just behind it.
    int64_t start = sig == std::string::npos ? 13 : int64_t(sig) + 1 + 13;
    int64_t p = 0;
    for (int64_t i = start; i + 1 <= n; ++i) {
        if (byte(i) == 0x1C && (byte(i + 1) == 2 || byte(i + 1) == 8)) {
            p = i;
            break;
        }
    }
    // Positions count from 1, so 0 is free to mean that no marker was found.
    if (p == 0) return out;
    int64_t q = p + 1;
    while (n - 2 > q) {
        if (q + 3 > n) break;
        int record = byte(q), dataset = byte(q + 1);
        int hi = byte(q + 2), lo = byte(q + 3);
        // The extended-length form (high bit set) is not read: stop there.
        if (hi & 0x80) break;
        int64_t length = hi * 256 + lo;
        int64_t dataAt = q + 4;
        int64_t avail = n - (dataAt - 1);
        if (avail < 0) avail = 0;
        // A length past the end keeps the bytes that are there, and the loop stops after storing
        // them: a length of 10 with 3 bytes left gives a value of 3.
        bool cut = length > avail;
        std::string value = s.substr(size_t(std::min(dataAt - 1, n)), size_t(cut ? avail : length));
        // Datasets of other records give no entry, but their length still moves the walk on.
        if (record == 2 || record == 8) {
            const TTagEntry* row = nullptr;
            for (const TTagEntry& r : IptcTable())
                if (r.Spare == record && r.Tag == dataset) {
                    row = &r;
                    break;
                }
            if (row) {
                if (row->Name != "SKIP") {
                    TTagEntry e = *row;
                    e.Display = value;
                    out.push_back(std::move(e));
                }
            } else {
                // A number the table lacks is kept under a made-up name: dataset 200 becomes
                // Custom_200.
                TTagEntry e;
                e.Name = "Custom_" + IntToStr(dataset);
                e.Desc = e.Name;
                e.Tag = static_cast<uint16_t>(dataset);
                e.Spare = static_cast<uint16_t>(record);
                e.Display = value;
                e.RawSize = 64;
                out.push_back(std::move(e));
            }
        }
        if (cut) break;
        q = dataAt + length + 1;
    }
    return out;
}

TIPTCdata::TIPTCdata(TNVImageData* owner) : owner_(owner) {}
TIPTCdata::~TIPTCdata() = default;

std::unique_ptr<TStringList> TIPTCdata::ParseToStrings(const std::string& section) {
    auto list = std::make_unique<TStringList>();
    for (const TTagEntry& e : ReadDatasets(section))
        if (!e.Name.empty()) list->Add(e.Name + " = " + e.Display);
    return list;
}

// The first keyword creates its entry and later ones are appended, so a and b become a,b. Other
// repeated datasets stay separate entries, of which the name-based methods reach only the first.
void TIPTCdata::ReadIPTCStrings(const std::string& section) {
    Clear();
    for (const TTagEntry& e : ReadDatasets(section)) {
        if (e.Tag == 20 || e.Tag == 25)
            AddTagValue(e.Name, e.Display);
        else if (e.Tag != 0)
            tags_.push_back(e);
    }
}

bool TIPTCdata::ReadFile(const std::string& fileName) {
    Clear();
    if (!owner_) return false;
    // The owner's read replaces its IPTC store, which may be this object:
    // keep this one alive through the read and hand it back afterwards.
    std::unique_ptr<TIPTCdata> self;
    if (owner_->Iptc.get() == this) self = std::move(owner_->Iptc);
    owner_->ProcessFile(fileName);
    std::string bytes = owner_->IptcBytes();
    bool has = owner_->IptcSection() != nullptr;
    // Replaces whatever store the read left there. Without this step, self would destroy this
    // object on return.
    if (self) owner_->Iptc = std::move(self);
    if (has) ReadIPTCStrings(bytes);
    return HasData();
}

// Ignores case; the first match wins and -1 means not held. An index can go stale once a tag is
// removed or the list is refilled.
int TIPTCdata::TagIndexOf(const std::string& name) const {
    std::string up = UpperCase(name);
    for (size_t i = 0; i < tags_.size(); ++i)
        if (UpperCase(tags_[i].Name) == up) return static_cast<int>(i);
    return -1;
}

void TIPTCdata::RemoveTag(const std::string& name) {
    int i = TagIndexOf(name);
    if (i >= 0) tags_.erase(tags_.begin() + i);
}

// The default stands in only for a missing tag; a tag held with an empty value returns the empty
// string.
std::string TIPTCdata::GetTagValue(const std::string& name, const std::string& def) const {
    int i = TagIndexOf(name);
    return i < 0 ? def : tags_[size_t(i)].Display;
}

// Gives the tag's index, or -1 when the name is neither held nor in the table. Held tags are tried
// first, so a Custom_ tag that was read can be changed, though not created here. An empty value
// leaves a held tag as it was; RemoveTag is the way to take it out.
int TIPTCdata::SetTagValue(const std::string& name, const std::string& value) {
    int i = TagIndexOf(name);
    if (i >= 0) {
        if (!value.empty()) tags_[size_t(i)].Display = value;
        return i;
    }
    std::string low = LowerCase(name);
    for (const TTagEntry& r : IptcTable())
        if (LowerCase(r.Name) == low) {
            TTagEntry e = r;
            e.Display = value;
            tags_.push_back(std::move(e));
            return Count() - 1;
        }
    return -1;
}

// Appends to a held tag of any name: City holding Rome becomes Rome,Oslo. Which datasets ought to
// gather values is decided in PutTag.
int TIPTCdata::AddTagValue(const std::string& name, const std::string& value) {
    int i = TagIndexOf(name);
    if (i >= 0) {
        if (!value.empty()) tags_[size_t(i)].Display += "," + value;
        return i;
    }
    return SetTagValue(name, value);
}

// Goes by the table first, unlike SetTagValue, so a Custom_ name gives -1 even when that tag is
// held.
int TIPTCdata::PutTag(const std::string& name, const std::string& value) {
    std::string low = LowerCase(name);
    for (const TTagEntry& r : IptcTable())
        if (LowerCase(r.Name) == low)
            // The multi-value datasets gather their values; every other one
            // holds a single value.
            return multiValue(r) ? AddTagValue(name, value) : SetTagValue(name, value);
    return -1;
}

}  // namespace orv
