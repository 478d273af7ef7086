// The settings of the environment: one table of every value with its type,
// field, default and reading rule, and the reading and writing routines that
// walk the machine hive and the user hive.

#include <array>
#include <string_view>

#include "collection/NVSettings.h"
#include "collection/NVEnvironment.h"
#include "collection/NVKeyRing.h"
#include "collection/NVSizes.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Registry.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

using E = tNVEnvironment;

// The kind decides which member pointer of a Setting is used and which typed registry call carries
// the value.
enum class Kind { Bool, Int, Str };
/// How a stored value replaces the field:
///  Any      - always (a missing string reads as "" and empties the field;
///             a missing integer or Boolean leaves it alone);
///  NonEmpty - a string only when it is not empty;
///  NonZero  - an integer only when it is not 0;
///  NotRead  - written, never read back.
enum class Rule { Any, NonEmpty, NonZero, NotRead };

// One row of the table. Exactly one of b, i and s is set, the one that matches kind, and the other
// two are null, so code must switch on kind before it goes through a pointer. A Boolean keeps its
// default in idef as 0 or 1; sdef matters to strings alone.
struct Setting {
    std::string_view name;
    Kind kind;
    Rule rule;
    bool E::*b;
    int32_t E::*i;
    std::string E::*s;
    int32_t idef;
    std::string_view sdef;
};

constexpr Setting B(std::string_view n, bool E::*f, bool def, Rule r = Rule::Any) {
    return Setting{n, Kind::Bool, r, f, nullptr, nullptr, def ? 1 : 0, {}};
}
constexpr Setting I(std::string_view n, int32_t E::*f, int32_t def, Rule r = Rule::Any) {
    return Setting{n, Kind::Int, r, nullptr, f, nullptr, def, {}};
}
constexpr Setting S(std::string_view n, std::string E::*f, std::string_view def, Rule r = Rule::Any) {
    return Setting{n, Kind::Str, r, nullptr, nullptr, f, 0, def};
}

// Marks a default that is worked out at run time by SetDefaults.
constexpr std::string_view kRuntime = "\x01";

// Every plain setting with its default. The values handled apart (presets,
// recent lists, the background colour, the gallery style list, the window
// placement, the program folder and the monitored folders) follow below in
// the special readers and writers, with their defaults in SetDefaults.
constexpr Setting kSettings[] = {
    B("key01", &E::autothumbs, true),
    B("key02", &E::showhints, false, Rule::NotRead),
    B("key03", &E::AutoClassify, false, Rule::NotRead),
    B("key04", &E::autoscroll, true),
    B("key05", &E::AutoOrganise, false, Rule::NotRead),
    S("key06", &E::cust1, "", Rule::NonEmpty),
    B("key07", &E::Shrinkit, true),
    B("key08", &E::Stretchit, false),
    B("key10", &E::centrepic, true),
    B("key11", &E::autoshowsizers, true, Rule::NotRead),
    B("key12", &E::FullScreen, true),
    B("key13", &E::statson, false),
    B("key15", &E::DontQueue, true),
    B("key16", &E::SkipIfBusy, false),
    B("key18", &E::QueueBg, false),
    B("key19", &E::allowphantomselect, true, Rule::NotRead),
    S("key26", &E::cust2, ""),
    S("key27", &E::BGList, "*.mp3;*.wma", Rule::NotRead),
    I("key28", &E::thumbpagex, 640),
    I("key30", &E::thumbpagey, 480),
    I("key31", &E::thumbsx, 0),  // 0: SetDefaults works it out from the screen width
    I("key79", &E::thumbsy, 0),  // follows thumbsx
    I("key32", &E::ListWidth, 160),
    I("key33", &E::DefSize1, 640),
    I("key34", &E::DefSize2, 480),
    I("key35", &E::DefSize3, 800),
    I("key36", &E::DefSize4, 600),
    I("key37", &E::minspace, 0),
    I("key38", &E::bevel, -1),
    I("key40", &E::Displaycol, 8576250),
    I("key41", &E::ControlCol, 0x404080),
    I("key42", &E::BorderCol, 7505572),
    I("key117", &E::FontCol, 0xFFFFFF),
    I("key47", &E::fontdelta, 12),
    I("key48", &E::class1, 0),
    I("key49", &E::class2, 0),
    I("key50", &E::class3, 0),
    I("key51", &E::class4, 0),
    B("key53", &E::AskAboutOrphans, true),
    B("key54", &E::alwayscheckfororphans, true),
    S("key55", &E::cust3, ""),
    S("key56", &E::cust4, ""),
    B("key57", &E::userecyclebin, true),
    B("key58", &E::showclutz, true),
    I("key59", &E::treesplit, 5),
    B("key60", &E::exctemp, true),
    B("key71", &E::key71flag, true),
    I("key98", &E::key98number, 0),
    B("key72", &E::splitpanel, true),
    I("key73", &E::effect, 0),
    B("key74", &E::showmenus, false),
    B("key75", &E::showbutgroup, false),
    S("key77", &E::imagedir, "images", Rule::NonEmpty),
    S("key78", &E::imagename, "Pictures", Rule::NonEmpty),
    S("key81", &E::thumbdir, "thumbnails", Rule::NonEmpty),
    S("key82", &E::watermark, ""),
    S("key83", &E::htmlfontname, "", Rule::NonEmpty),
    B("key84", &E::htmlshadow, true),
    B("key85", &E::htmlusewatermark, true),
    I("key86", &E::htmlfontsize, 0),
    I("key87", &E::waterpos, 0),
    S("key88", &E::htmltitle, ""),
    S("key89", &E::htmldesc, ""),
    S("key90", &E::htmlkeys, ""),
    S("key91", &E::htmlpic, ""),
    I("key92", &E::htmlpikwd, 0),
    I("key93", &E::htmlpicalign, 0),
    B("key94", &E::htmladdpic, false),
    B("key95", &E::htmlpicxpar, true),
    I("key96", &E::htmlmargin1, 4),
    I("key97", &E::htmlmargin2, 4),
    B("key100", &E::showtips, true),
    I("key103", &E::compressionquality, 85),  // set by construction only
    B("key104", &E::dontnag, false),
    S("key105", &E::killblacklist, "", Rule::NonEmpty),
    I("key106", &E::textspeed, 5),
    I("key107", &E::wallindex, -1),
    S("key108", &E::startnum, "00", Rule::NonEmpty),
    S("key109", &E::picname, "MyPics", Rule::NonEmpty),
    B("key110", &E::autoconvertbitmaps, false),
    B("key111", &E::printdesc, true),
    I("key112", &E::skin, 0),
    B("key121", &E::showinfo, true),
    B("key122", &E::showbasebar, true),
    S("key123", &E::lastplaylist, "", Rule::NonEmpty),
    I("key128", &E::marginx, 2),
    I("key129", &E::marginy, 2),
    I("key130", &E::marginl, 0),
    I("key131", &E::marginr, 0),
    I("key132", &E::margint, 0),
    I("key133", &E::marginb, 0),
    I("key134", &E::marginh, 10),
    I("key135", &E::marginv, 10),
    I("key136", &E::marginz, 0),
    I("key137", &E::units, 0),
    B("key138", &E::printtexta, false),
    B("key139", &E::printtextb, false),
    B("key140", &E::printtextc, false),
    B("key141", &E::printtextd, false),
    S("key142", &E::titlefont1, kRuntime, Rule::NonEmpty),  // the main window's font
    I("key143", &E::titlesize1, 18, Rule::NonZero),
    I("key144", &E::titlecolor1, 0, Rule::NonZero),
    S("key145", &E::titleflags1, "ynnnn", Rule::NonEmpty),
    S("key146", &E::titlefont2, kRuntime, Rule::NonEmpty),
    I("key147", &E::titlesize2, 12, Rule::NonZero),
    I("key148", &E::titlecolor2, 0, Rule::NonZero),
    S("key149", &E::titleflags2, "nnnnn", Rule::NonEmpty),
    B("key150", &E::fillit, false),
    S("key161", &E::defcapflags, "ynnnnnnn00", Rule::NonEmpty),
    I("key162", &E::defcapsize, 26, Rule::NonZero),  // also the gate of every reading group
    S("key163", &E::defcapfont, kRuntime, Rule::NonEmpty),
    I("key164", &E::defcapcol, 0, Rule::NonZero),
    I("key165", &E::blackcolor, 3292230),
    I("key166", &E::greencolor, 56575),  // both read as 0: 65280
    S("key167", &E::template_, "", Rule::NonEmpty),
    I("key168", &E::tipindex, 0, Rule::NonZero),
    B("key169", &E::cgvisible, true),
    B("key170", &E::datbase, false),
    B("key171", &E::largefont, false),  // set by construction only
    I("key172", &E::replayspeed, 4),    // set by construction only
    I("key173", &E::lastresizedx, 0),
    I("key174", &E::lastresizedy, 0),
    // The word that opens the diagnostics window from the key prompt.
    S("keydiag", &E::diagword, DefaultDiagnosticsAccessWord, Rule::NonEmpty),
};

// Plain scan by exact name. A null result is no error: it tells readOne and writeOne that the name
// is a preset or one of the specially handled values. The pointer refers to the constant table and
// stays valid.
const Setting* findSetting(std::string_view name) {
    for (const auto& s : kSettings)
        if (s.name == name) return &s;
    return nullptr;
}

// Holds 22 entries, addressed by position. SetDefaults loads it whole, and readOne takes the tail
// of it to complete a shorter stored list, so the order and the count both matter.
constexpr std::string_view kHtmlColorsDefault =
    "16750849,16777215,65535,255,16750849,10053171,16763955,10053171,16763955,0,0,1,5,5,0,100,1,1,1,1,1,1";

// Layout preset n (1..10) and its value name.
constexpr std::array<std::string_view, 10> kPresetKeys = {"key21",  "key22",  "key23",  "key24",  "key101",
                                                          "key102", "key124", "key125", "key126", "key127"};

// Gives the zero-based slot in presets, or -1 when the name is no preset. The names are not
// consecutive, so the slot comes from the place in kPresetKeys: key21 gives 0, key101 gives 4 and
// key127 gives 9.
int presetIndex(std::string_view name) {
    for (size_t i = 0; i < kPresetKeys.size(); ++i)
        if (kPresetKeys[i] == name) return static_cast<int>(i);
    return -1;
}

// Returns the number behind "key", so "key07" gives 7 and "key151" gives 151. Names such as
// "placement" do not start with "key" and give -1, which lies outside the numeric ranges tested by
// readOne and writeOne.
int numberOf(std::string_view name) {
    int32_t n = -1;
    if (name.size() > 3 && name.substr(0, 3) == "key") TryStrToInt(name.substr(3), n);
    return n;
}

// A whole group's value names in order, with ranges written out.
std::vector<std::string> names(std::initializer_list<std::string_view> items) {
    std::vector<std::string> out;
    for (auto it : items) {
        // An item without ".." is taken over as it stands, which lets word names such as
        // "placement" and "keyvol" sit among the numbered ones.
        size_t dots = it.find("..");
        if (dots == std::string_view::npos) {
            out.emplace_back(it);
            continue;
        }
        // Both ends are included: "key88..key91" becomes key88, key89, key90 and key91. The format
        // pads to two digits, so that a number below 10 would still match names written like
        // "key01".
        int a = numberOf(it.substr(0, dots)), b = numberOf(it.substr(dots + 2));
        for (int k = a; k <= b; ++k) out.push_back(Format("key%.2d", {k}));
    }
    return out;
}

// The order counts here: key165 must come before key166, because readOne looks at both colours as
// soon as key166 has been read. key162 is missing on purpose from the reading groups, since
// gateOpen reads and stores it. The list is built on the first call and shared afterwards.
const std::vector<std::string>& groupR1() {
    static const auto g = names({"key163", "key164", "key165", "key166", "key142", "key161", "key167",
                                 "key168", "key143", "key144", "key145", "key146", "key147", "key148",
                                 "key149", "key101", "key102", "key21", "key124", "key125", "key126",
                                 "key127", "key22", "key23", "key123", "key24", "key105", "key01", "key04",
                                 "key122", "key121", "key110", "key15", "key18", "key104", "key16", "key53"});
    return g;
}

const std::vector<std::string>& groupR2() {
    static const auto g =
        names({"key07", "key08", "key150", "key10", "key57", "key58", "key111", "key12", "key84", "key85"});
    return g;
}

// The widest reading group. Besides plain values it names the folder and playlist ranges, the
// background colour, the gallery style list, the volume labels, and "placement", which stands for
// key113 to key118, as far as readPlacement uses them.
const std::vector<std::string>& groupR3() {
    static const auto g = names(
        {"key06",   "key13",   "key170",    "key171",  "key54",   "key137",    "key88..key91", "key92",
         "key128",  "key129",  "key130",    "key131",  "key132",  "key133",    "key134",       "key135",
         "key136",  "key172",  "key173",    "key174",  "key93",   "key112",    "key103",       "key94",
         "key95",   "key96",   "key97",     "key117",  "key107",  "key106",    "key138..key141", "key25",
         "key108",  "key109",  "key28",     "key73",   "key74",   "key75",     "key77",        "key78",
         "key81",   "key83",   "key86",     "key55",   "key76",   "key87",     "placement",    "key151..key160",
         "key61..key70", "key56", "key82",  "key169",  "key60",   "key71",     "key100",       "key72",
         "key30",   "key31",   "key59",     "key33",   "key34",   "key35",     "key26",        "key36",
         "key32",   "key37",   "key38",     "key79",   "key40",   "key98",     "key41",        "key42",
         "key48..key51", "key44", "key47",  "keydiag", "keyvol"});
    return g;
}

// SaveSettings1 writes the monitored folders ahead of these names. key162 is not among them, so a
// hive that received this group alone stays closed to the reading routines.
const std::vector<std::string>& groupW1() {
    static const auto g = names({"key30", "key31", "key32", "key33", "key34", "key36", "key37", "key38",
                                 "key40", "key172", "key173", "key174", "key12", "key170", "key171", "key79",
                                 "key41", "key117", "key42", "key44", "key47", "key48..key51", "key53",
                                 "key54"});
    return g;
}

// This group carries key162, the value gateOpen asks for, so it has to reach a hive before
// anything can be read back from it. It also holds the values marked NotRead, and key99, which no
// reading group names.
const std::vector<std::string>& groupW2() {
    static const auto g = names(
        {"key01",  "key110", "key111", "key02",  "key104", "key03",  "key169", "key118", "key121",
         "key122", "key123", "key06",  "key167", "key142", "key143", "key144", "key165", "key166",
         "key145", "key161", "key162", "key168", "key163", "key164", "key146", "key147", "key148",
         "key149", "key99",  "key103", "key137", "key106", "key138..key141", "key136", "key128..key135",
         "key87",  "key107", "key112", "key113..key116", "key76", "key71", "key72", "key81", "key108",
         "key109", "key82",  "key105", "key83",  "key84",  "key85",  "key86",  "key88..key91", "key92",
         "key93",  "key94",  "key95",  "key96",  "key97",  "key100", "key61..key70", "key151..key160",
         "key26",  "key77",  "key78",  "key04",  "key05",  "key07",  "key08",  "key10",  "key150",
         "key11",  "key13",  "key15",  "key16",  "key18",  "key21",  "key124", "key125", "key126",
         "key127", "key22",  "key23",  "key55",  "key56",  "key19",  "key57",  "key58",  "key59",
         "key60",  "key74",  "key75",  "key24",  "key25",  "key35",  "key98",  "key73",  "key101",
         "key102", "key27",  "key28",  "keydiag", "keyvol"});
    return g;
}

// ---- reading ----

/// Runs `f`, swallowing a settings-store error: the field keeps its value.
template <typename F>
void guarded(F&& f) {
    // A return inside the passed function leaves that function alone and not the caller, so the
    // readers can use it to skip one value. Errors of other types than Exception pass through.
    try {
        f();
    } catch (const Exception&) {
    }
}

// Puts on a list need an existing entry, so readOne pads to ten before it stores at index 0 to 9.
// A list that is already longer is left as it is.
void ensureTen(TStringList& l) {
    while (l.Count() < 10) l.Add("");
}

void readPlain(E& e, const TRegistry& r, const Setting& s) {
    if (s.rule == Rule::NotRead) return;
    // The field is assigned after the read has succeeded, so an error on the way leaves the value
    // from the defaults or from the hive read earlier.
    guarded([&] {
        std::string n(s.name);
        switch (s.kind) {
            case Kind::Bool: e.*s.b = r.ReadBool(n); break;
            case Kind::Int: {
                int32_t v = r.ReadInteger(n);
                // The return keeps the earlier value. With NonZero, a stored 0 for key143 leaves
                // the title size at its default of 18 unless another hive has already changed it.
                if (s.rule == Rule::NonZero && v == 0) return;
                e.*s.i = v;
                break;
            }
            case Kind::Str: {
                std::string v = r.ReadString(n);
                // The same idea for strings: an empty stored text does not wipe a value such as
                // the "images" folder name, while a rule of Any lets it through and empties the
                // field.
                if (s.rule == Rule::NonEmpty && v.empty()) return;
                e.*s.s = v;
                break;
            }
        }
    });
}

// Restores the window position and size, but just for a window that was saved as not maximised. A
// missing or unreadable key118 counts as maximised and leaves the placement untouched.
void readPlacement(E& e, const TRegistry& r) {
    bool maximised = true;
    guarded([&] {
        if (r.ValueExists("key118")) maximised = r.ReadBool("key118");
    });
    if (maximised || !e.placement) return;
    int left = 0, top = 0;
    // Every number has its own guard, so one that cannot be read does not cost the others. Left
    // and top fall back to 0.
    guarded([&] { left = r.ReadInteger("key113"); });
    guarded([&] { top = r.ReadInteger("key114"); });
    e.placement->SetNormalAt(left, top);
    guarded([&] {
        int w = r.ReadInteger("key115");
        // Sizes of 100 or less are ignored, which keeps a damaged value from producing a window
        // too small to use: 100 is dropped, 101 is taken. The height follows the same limit.
        if (w > 100) e.placement->SetWidth(w);
    });
    guarded([&] {
        int h = r.ReadInteger("key116");
        if (h > 100) e.placement->SetHeight(h);
    });
}

// Reads one named value into its field. The table is tried first, then the presets, then the
// special cases; a name that fits none of them is passed over without an error.
void readOne(E& e, const TRegistry& r, const std::string& name) {
    if (const Setting* s = findSetting(name)) {
        readPlain(e, r, *s);
        // When black and green both end up as 0 they could not be told apart, so green becomes
        // 65280. This relies on blackcolor having been read already.
        if (name == "key166" && e.blackcolor == 0 && e.greencolor == 0) e.greencolor = 65280;
        return;
    }
    if (int p = presetIndex(name); p >= 0) {
        guarded([&] {
            std::string v = r.ReadString(name);
            // An empty text leaves the preset as it was instead of resetting it.
            if (!v.empty()) e.presets[static_cast<size_t>(p)]->FromString(v);
        });
        return;
    }
    int n = numberOf(name);
    if (name == "key25") {
        guarded([&] {
            std::string v = r.ReadString(name);
            // The last folder takes the stored text even when it is empty, but the starting folder
            // keeps its earlier value in that case, so it still names a place to open.
            e.lastfolder = v;
            if (!v.empty()) e.initialdir = v;
        });
    } else if (n >= 61 && n <= 70) {
        guarded([&] {
            std::string v = r.ReadString(name);
            ensureTen(e.directories);
            // Maps key61 to key70 onto entries 0 to 9. The value is read before the list is
            // padded, so a failing read changes nothing.
            e.directories.Put(n - 61, v);
        });
    } else if (n >= 151 && n <= 160) {
        guarded([&] {
            std::string v = r.ReadString(name);
            ensureTen(e.lastpl);
            // Same mapping for the playlists: key151 goes to entry 0 and key160 to entry 9.
            e.lastpl.Put(n - 151, v);
        });
    } else if (name == "key44") {
        guarded([&] {
            int32_t c = r.ReadInteger(name);
            // The three channels are stored in one integer with red in the lowest byte. The value
            // 0x404080, for example, splits into red 128, green 64 and blue 64; writeOne joins
            // them again with RGB.
            e.bgr = GetRValue(c);
            e.bgg = GetGValue(c);
            e.bgb = GetBValue(c);
        });
    } else if (name == "key76") {
        guarded([&] {
            TStringList l;
            l.SetCommaText(r.ReadString(name));
            // A list with fewer than 18 entries is refused as a whole and the current colours
            // stay. With 20 entries the loop below adds the 21st and 22nd from the defaults, each
            // at its own position.
            if (l.Count() < 18) return;
            // The gallery writer reads entries up to the 22nd: a shorter
            // stored list is completed from the defaults.
            TStringList def;
            def.SetCommaText(kHtmlColorsDefault);
            while (l.Count() < def.Count()) l.Add(def[l.Count()]);
            // The finished local list is assigned in one go, so an error while parsing cannot
            // leave htmlcolors half filled.
            e.htmlcolors = l;
        });
    } else if (name == "placement") {
        readPlacement(e, r);
    } else if (name == "keyvol") {
        // The labels the program gave to volumes, by file system id.
        guarded([&] {
            std::string v = r.ReadString(name);
            // An empty text is ignored, so a hive without labels does not clear those taken from
            // the other one.
            if (!v.empty()) e.volumelabels.SetCommaText(v);
        });
    }
}

// Tells whether the open key holds settings written by this program, judged by key162 being
// readable and not 0. It has a side effect: the value goes straight into defcapsize, which the
// reading groups therefore do not list.
bool gateOpen(E& e, const TRegistry& r) {
    int32_t v = 0;
    try {
        v = r.ReadInteger("key162");
    } catch (const Exception&) {
        return false;
    }
    if (v == 0) return false;
    e.defcapsize = v;
    return true;
}

// Expects the key of one hive to be open already. With a closed gate the whole group is skipped
// and the fields keep what they had, so an unused hive cannot blank the strings whose rule is Any.
void readGroup(E& e, const TRegistry& r, const std::vector<std::string>& group) {
    if (!gateOpen(e, r)) return;
    for (const auto& n : group) readOne(e, r, n);
}

/// The monitored folders: keyf0, keyf1, ... until a value is missing or too
/// short (the writer ends the list with an empty value). A folder that is
/// not there now is kept aside, so that it is written back and not lost.
void readFolders(E& e, const TRegistry& r) {
    // Both lists are emptied before the first value is looked for, so a call on a hive without
    // keyf0 leaves no folders. ReadSettings therefore asks hasFolders before it reads the user
    // hive this way.
    e.folderlist.Clear();
    e.folderlistmissing.Clear();
    for (int i = 0;; ++i) {
        std::string name = Format("keyf%d", {i});
        if (!r.ValueExists(name)) break;
        bool stop = false;
        guarded([&] {
            std::string v = r.ReadString(name);
            // Two characters or fewer end the list. This covers the empty end mark and also a bare
            // drive such as "C:".
            if (v.size() <= 2) {
                stop = true;
                return;
            }
            if (DirectoryExists(v)) e.folderlist.Add(v);
            else e.folderlistmissing.Add(v);
        });
        // The flag carries the decision out of the guarded function, which cannot break the loop
        // itself. A value that exists but fails to read does not set it, so the walk goes on with
        // the next number.
        if (stop) break;
    }
}

// True as soon as keyf0 exists, even when it is empty. An empty keyf0 is what writeFolders leaves
// for a user without folders, and it has to replace the machine's list just as a filled one does.
bool hasFolders(const TRegistry& r) { return r.ValueExists("keyf0"); }

// ---- writing ----

void writeOne(E& e, TRegistry& r, const std::string& name) {
    if (const Setting* s = findSetting(name)) {
        // The rule of the row is not consulted, so values marked NotRead are written like the
        // rest.
        switch (s->kind) {
            case Kind::Bool: r.WriteBool(name, e.*s->b); break;
            case Kind::Int: r.WriteInteger(name, e.*s->i); break;
            case Kind::Str: r.WriteString(name, e.*s->s); break;
        }
        return;
    }
    if (int p = presetIndex(name); p >= 0) {
        r.WriteString(name, e.presets[static_cast<size_t>(p)]->AsString());
        return;
    }
    int n = numberOf(name);
    if (name == "key25") {
        r.WriteString(name, e.lastfolder);
    } else if (n >= 61 && n <= 70) {
        // A list with fewer than ten entries is written out with empty texts, so that an older
        // folder does not survive in an unused slot.
        r.WriteString(name, n - 61 < e.directories.Count() ? e.directories[n - 61] : "");
    } else if (n >= 151 && n <= 160) {
        r.WriteString(name, n - 151 < e.lastpl.Count() ? e.lastpl[n - 151] : "");
    } else if (name == "key44") {
        r.WriteInteger(name, RGB(e.bgr, e.bgg, e.bgb));
    } else if (name == "key76") {
        r.WriteString(name, e.htmlcolors.CommaText());
    } else if (name == "keyvol") {
        r.WriteString(name, e.volumelabels.CommaText());
    } else if (name == "key118") {
        // Without a placement object the window is recorded as maximised, which makes
        // readPlacement leave the window alone next time.
        r.WriteBool(name, e.placement ? e.placement->IsMaximized() : true);
    } else if (n >= 113 && n <= 116) {
        // Position and size are skipped for a maximised window, so numbers saved earlier for the
        // normal window stay in the hive.
        if (!e.placement || e.placement->IsMaximized()) return;
        int v = n == 113 ? e.placement->Left() : n == 114 ? e.placement->Top()
              : n == 115 ? e.placement->Width() : e.placement->Height();
        r.WriteInteger(name, v);
    } else if (name == "key99") {
        // The program's folder, kept only for an installed copy (never for
        // one run from a build folder).
        std::string exe = ExecutableDir();
        std::string lower = LowerCase(exe);
        // Pos gives 0 when the text is not found, and the folder was put in lower case first, so
        // the test ignores case.
        if (Pos("wendlepath", lower) > 0 && Pos("/build", lower) == 0) r.WriteString(name, exe);
    }
}

// Writes the folders that are present, then the missing ones, under one running number. Two
// present and one missing fill keyf0 to keyf2, and keyf3 becomes empty. After a save a missing
// folder thus stands behind the present ones.
void writeFolders(E& e, TRegistry& r) {
    int i = 0;
    for (int k = 0; k < e.folderlist.Count(); ++k) r.WriteString(Format("keyf%d", {i++}), e.folderlist[k]);
    for (int k = 0; k < e.folderlistmissing.Count(); ++k)
        r.WriteString(Format("keyf%d", {i++}), e.folderlistmissing[k]);
    // The end mark is needed because values of a longer, older list may still follow; without it
    // readFolders would pick them up again.
    r.WriteString(Format("keyf%d", {i}), "");
}

/// Opens the key of one hive for one step; false when it does not open.
bool openFor(TRegistry& r, HKEY root, bool write, bool create) {
    // The same registry object serves both hives, so whatever is open has to be closed before the
    // root changes. A failure to close is ignored here, as the next key is opened anyway.
    try {
        r.CloseKey();
    } catch (const Exception&) {
    }
    r.SetRootKey(root);
    // The create flag has a meaning for writing alone; a read opens the key read-only and does not
    // make one.
    return write ? r.OpenKey(E::RegistryKey, create) : r.OpenKeyReadOnly(E::RegistryKey);
}

void closeQuietly(TRegistry& r) {
    try {
        r.CloseKey();
    } catch (const Exception&) {
        // a hive that cannot be written is skipped silently
    }
}

}  // namespace

// Fills the fields with their defaults. mainfontname and screenwidth must be set beforehand,
// because the fonts marked as run-time defaults and the thumbnail counts are taken from them. The
// settings folder is also created on disk on the way.
void tNVEnvironment::SetDefaults() {
    for (const auto& s : kSettings) {
        // These three are left alone so that calling this routine again does not undo a value that
        // was read or chosen since construction.
        if (s.name == "key103" || s.name == "key171" || s.name == "key172") continue;  // construction only
        if (s.name == "key31" || s.name == "key79") continue;                           // below
        switch (s.kind) {
            case Kind::Bool: this->*s.b = s.idef != 0; break;
            case Kind::Int: this->*s.i = s.idef; break;
            case Kind::Str: this->*s.s = s.sdef == kRuntime ? mainfontname : std::string(s.sdef); break;
        }
    }
    // Works out the thumbnail columns while none are set: a screen 1920 wide gives 5, 800 gives 4
    // and 640 gives 3. A count other than 0 is kept together with its thumbsy.
    if (thumbsx == 0) {
        thumbsx = screenwidth >= 1001 ? 5 : screenwidth < 751 ? 3 : 4;
        thumbsy = thumbsx;
    }
    // System colours are indexes, not colour values, so they are turned into real RGB before the
    // channels are split off.
    TColor face = ColorToRGB(clBtnFace);
    bgr = GetRValue(face);
    bgg = GetGValue(face);
    bgb = GetBValue(face);
    color1 = ColorToRGB(clHighlight);
    htmlcolors.SetCommaText(kHtmlColorsDefault);
    for (auto& p : presets)
        if (p) p->FromString("");
    preseteffects.fill("");

    std::string mystuff = getbasedirectory() + "mystuff";
    // The folder must exist before it is offered as the last and the starting folder just below.
    ForceDirectories(mystuff);
    lastfolder = mystuff;
    initialdir = mystuff;

    // The option lists of the sizes record.
    optionLists_[0].SetCommaText(
        "\"fit inside\",fill,\"fit width\",\"fit height\",\"one third\",half,full,double,quad,custom");
    // The position of each text is its mode number: 0 to 8 run row by row through a three by three
    // grid, the order tNVSizes::PlacePan relies on, and 9 is custom. Moving an entry would make
    // the texts disagree with the layout.
    optionLists_[1].SetCommaText(
        "\"top left\",\"top centre\",\"top right\",\"centre left\",centre,\"centre right\","
        "\"bottom left\",\"bottom centre\",\"bottom right\",custom");
    optionLists_[2].SetCommaText("none,\"split across\",\"split down\",quarters,custom");
    optionLists_[3].SetCommaText("none,thin,medium,wide,custom");
    // Cleared first, so that a repeated call ends with 20 empty entries again and does not add 20
    // more.
    optionLists_[5].Clear();
    for (int i = 0; i < 20; ++i) optionLists_[5].Add("");

    // The clear removes old entries and the padding then gives both lists ten empty ones, matching
    // the ten values stored for each.
    directories.Clear();
    lastpl.Clear();
    ensureTen(directories);
    ensureTen(lastpl);

    SetFileMaskDefaults();
    showsidebar = false;
    showinfo = true;
    showbasebar = true;
    textonly = false;
    border = 5;
    // Done last, when the thumbnail counts and the border have their values.
    calcthumbs(640, 480);
}

// Reads the first group from the key that is open at the moment. Opening and closing is the task
// of ReadSettings, and without a registry object the call does nothing.
void tNVEnvironment::ReadSettings1() {
    if (reg_) readGroup(*this, *reg_, groupR1());
}

void tNVEnvironment::ReadSettings2() {
    if (reg_) readGroup(*this, *reg_, groupR2());
}

void tNVEnvironment::ReadSettings3(bool withFolders) {
    if (!reg_) return;
    // The gate is checked here and not through readGroup, so that a closed one also protects the
    // folder lists from being emptied by readFolders.
    if (!gateOpen(*this, *reg_)) return;
    if (withFolders) readFolders(*this, *reg_);
    for (const auto& n : groupR3()) readOne(*this, *reg_, n);
}

// Reads both hives in steps, opening and closing the key for each one. Values read later replace
// earlier ones, so what the user has stored wins over the machine's values, subject to the rule of
// each setting.
void tNVEnvironment::ReadSettings() {
    if (reg_) {
        struct Step {
            HKEY root;
            int group;
            bool folders;
        };
        // For each group the machine hive comes before the user hive. Swapping a pair would let
        // the machine's values override the user's choice.
        const Step steps[] = {
            {HKEY::HKEY_LOCAL_MACHINE, 1, false}, {HKEY::HKEY_CURRENT_USER, 1, false},
            {HKEY::HKEY_LOCAL_MACHINE, 2, false}, {HKEY::HKEY_LOCAL_MACHINE, 3, true},
            {HKEY::HKEY_CURRENT_USER, 2, false},  {HKEY::HKEY_CURRENT_USER, 3, false},
        };
        for (const auto& st : steps) {
            // A hive that does not open is passed over, and the fields keep the defaults or what
            // the other hive supplied.
            if (!openFor(*reg_, st.root, false, false)) continue;
            if (st.group == 1) ReadSettings1();
            else if (st.group == 2) ReadSettings2();
            else {
                // The monitored folders are written to both hives; the
                // user's list, when there is one, is the one that counts
                // (the machine hive usually cannot be written).
                bool folders = st.folders || hasFolders(*reg_);
                ReadSettings3(folders);
            }
            closeQuietly(*reg_);
        }
    }
    // Runs even without a registry object, so the thumbnail layout also fits when the defaults are
    // all there is.
    calcthumbs(640, 480);
}

// Expects a key open for writing. The folders go first, so an error while writing them also drops
// the plain values of this step.
void tNVEnvironment::SaveSettings1() {
    if (!reg_) return;
    writeFolders(*this, *reg_);
    for (const auto& n : groupW1()) writeOne(*this, *reg_, n);
}

void tNVEnvironment::SaveSettings2() {
    if (!reg_) return;
    for (const auto& n : groupW2()) writeOne(*this, *reg_, n);
}

void tNVEnvironment::SaveSettings() {
    if (!reg_) return;
    struct Step {
        HKEY root;
        bool create;
        int group;
    };
    // Each hive gets both groups. Its first step may create the key and the second opens what is
    // there by then. The user hive starts with the second group, so key162 gets there before the
    // rest.
    const Step steps[] = {
        {HKEY::HKEY_CURRENT_USER, true, 2},
        {HKEY::HKEY_LOCAL_MACHINE, true, 1},
        {HKEY::HKEY_CURRENT_USER, false, 1},
        {HKEY::HKEY_LOCAL_MACHINE, false, 2},
    };
    // A machine hive that cannot be written (no administrator rights) is
    // skipped silently; the user's own hive failing loses the settings, so
    // the user is told, once for the whole save.
    std::string userFailure;
    for (const auto& st : steps) {
        const bool user = st.root == HKEY::HKEY_CURRENT_USER;
        try {
            if (!openFor(*reg_, st.root, true, st.create)) {
                // A key that does not open raises no exception, so the reason is taken from
                // LastError, or the hive's file is named when there is no text. Just the creating
                // step reports this; the later user step would fail for the same cause.
                if (user && st.create && userFailure.empty()) {
                    userFailure = reg_->LastError().empty() ? TRegistry::HiveFile(st.root, RegistryKey)
                                                            : reg_->LastError();
                }
                continue;
            }
            if (st.group == 1) SaveSettings1();
            else SaveSettings2();
            // Closed inside the try block, so an error that appears when the key is closed counts
            // as a failed save as well.
            reg_->CloseKey();
        } catch (const Exception& e) {
            // The first failure is kept, and the loop goes on, so one failing step does not stop
            // the remaining ones.
            if (user && userFailure.empty()) userFailure = e.Message();
            closeQuietly(*reg_);
        }
    }
    if (!userFailure.empty())
        MessageDlg("Your settings could not be saved: " + userFailure, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

// For the tests: the names each group handles.
std::vector<std::string> SettingsGroupNames(int group) {
    // An unknown group number gives an empty list and no error. The result is a copy, so a caller
    // may change it without touching the shared lists.
    switch (group) {
        case 1: return groupR1();
        case 2: return groupR2();
        case 3: return groupR3();
        case 11: return groupW1();
        case 12: return groupW2();
        default: return {};
    }
}

// Lists the table in its own order, including rows that are written and not read back. Presets and
// the specially handled names are not part of it.
std::vector<std::string> SettingsTableNames() {
    std::vector<std::string> out;
    for (const auto& s : kSettings) out.emplace_back(s.name);
    return out;
}

}  // namespace orv
