#pragma once
// TIPTCdata: the IPTC datasets of a JPEG file's APP13 section (the Photoshop
// image-resource block) as named values ("ObjectName", "Keywords", "City").
// Reading never raises: a missing signature, a missing first dataset or a
// length past the end give fewer (or no) datasets.

#include <memory>
#include <string>
#include <vector>

#include "imaging/NVExif.h"
#include "platform/base/StringList.h"

namespace orv {

/// The dataset table: record 2 unless stated, `RawSize` the maximum length.
const std::vector<TTagEntry>& IptcTable();

class TIPTCdata {
public:
    explicit TIPTCdata(TNVImageData* owner);
    virtual ~TIPTCdata();

    /// One line "name = value" per dataset of records 2 and 8 that has a
    /// name, in file order. The caller owns the list.
    static std::unique_ptr<TStringList> ParseToStrings(const std::string& section);
    /// Empties the list and fills it from the section's datasets (repeated
    /// keywords and supplemental categories joined by ",").
    void ReadIPTCStrings(const std::string& section);
    /// Has the owner read the file and fills the list from its IPTC section;
    /// true when the list holds anything.
    virtual bool ReadFile(const std::string& fileName);

    virtual int TagIndexOf(const std::string& name) const;
    virtual void RemoveTag(const std::string& name);
    virtual int SetTagValue(const std::string& name, const std::string& value);
    virtual int AddTagValue(const std::string& name, const std::string& value);
    virtual int PutTag(const std::string& name, const std::string& value);
    virtual std::string GetTagValue(const std::string& name, const std::string& def = std::string()) const;

    int Count() const { return static_cast<int>(tags_.size()); }
    TTagEntry Item(int i) const { return (i >= 0 && i < Count()) ? tags_[size_t(i)] : TTagEntry{}; }
    bool HasData() const { return Count() >= 1; }
    void Clear() { tags_.clear(); }

    /// The datasets of a section in file order (no joining).
    static std::vector<TTagEntry> ReadDatasets(const std::string& section);

private:
    TNVImageData* owner_ = nullptr;
    std::vector<TTagEntry> tags_;
};

}  // namespace orv
