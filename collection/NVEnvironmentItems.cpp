// What the environment does to play items: unlocking the items of a list
// that is read or opened.

#include "collection/NVEnvironment.h"
#include "collection/NVKeyRing.h"
#include "collection/NVPlayItem.h"
#include "collection/nvText.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// True when the extension is one whole entry ("*.ext;") of the masks.
bool extensionInMasks(const std::string& ext, const std::string& masks) {
    if (ext.empty()) return false;
    std::string entry = "*" + LowerCase(ext) + ";";
    return LowerCase(masks).find(entry) != std::string::npos;
}

}  // namespace

void tNVEnvironment::unlockitem(tNVPlayItem& item) {
    const std::string key = item.KeyNumber >= 1 ? nvText::KeyByNumber(item.KeyNumber) : std::string();
    if (!key.empty() && item.Locked) {
        // A key of the same number but other letters would unscramble to
        // garbage: the item's check value tells, when it has one.
        if (!item.KeyCheck.empty() && !nvText::KeyCheckMatches(key, item.KeyCheck)) {
            if (refusedkeys_.insert(item.KeyNumber).second)
                ShowMessage("You need to enter that as a Secret key first");
            return;
        }
        // The same five texts the record scrambles, with the exact inverse.
        for (std::string* s : {&item.KeywordText, &item.Name, &item.Description, &item.Caption, &item.FurtherText2})
            nvText::ScrambleBuffer(*s, key, true);
        if (extensionInMasks(item.Extension, extpic + "," + extavi)) {
            size_t dot = item.Name.rfind('.');
            if (dot != std::string::npos && SameText(item.Name.substr(dot), item.Extension)) item.Name.erase(dot);
        }
        item.KeyCheck.clear();
        item.Locked = false;
    } else if (key.empty() && item.KeyNumber >= 1) {
        item.Locked = true;
    }
    if (item.Locked) return;
    // The keyword list is rebuilt for every unlocked item: a list left
    // empty here would be saved as no keywords at all.
    item.RebuildKeywords();
    for (int i = 0; i < item.Keywords.Count(); ++i) AMasterKeyWords.Add(item.Keywords[i]);
}

}  // namespace orv
