#pragma once
// The controllers of the items that play: movies and sound media
// ("mpeg"), plain text ("txt") and RTF documents ("rtf"), files played by
// their associated program ("rm", "music") and catalogs ("cat"). Each makes
// the pane of its class; what they add to the common part is how they stop,
// go on and become current.

#include <string>
#include <vector>

#include "viewer/NVPictureBase.h"

namespace orv {

class TStringList;

/// Movies and sound media: the environment's play-interrupt event goes to
/// the pane while the controller is current; Stop and Resume are the pane's
/// play commands 7 and 4, and going sends it 9 (close) first.
class tNVPictureMPEG : public tNVPictureBase {
public:
    tNVPictureMPEG(tNVEnvironment* env, const std::string& name);
    ~tNVPictureMPEG() override;
    void UpdateController(bool writeBack) override;
    void Stop() override;
    void Resume() override;
    /// The pane's split request, on to the item (which makes the second
    /// item starting at the split frame).
    void Split(TObject* sender, int posn, bool playing);
};

/// Plain text, and through tNVPictureRTF RTF documents: the same play
/// commands to the text pane.
class tNVPictureTxt : public tNVPictureBase {
public:
    tNVPictureTxt(tNVEnvironment* env, const std::string& name);
    ~tNVPictureTxt() override;
    void UpdateController(bool writeBack) override;
    void Stop() override;
    void Resume() override;

protected:
    /// For tNVPictureRTF: the pane of class `cls`.
    tNVPictureTxt(tNVEnvironment* env, const std::string& name, const std::string& cls);
};

class tNVPictureRTF : public tNVPictureTxt {
public:
    tNVPictureRTF(tNVEnvironment* env, const std::string& name);
    /// Hands everything on to the RTF pane's AddToStream (its card page,
    /// index section and contents lines).
    void AddToStream(bool first, const std::string& number, std::string& indexPage, TStringList& contents,
                     const std::vector<std::string>& pages);
};

/// Files played by their associated program: Stop and Resume pause the
/// pane.
class tNVPictureRM : public tNVPictureBase {
public:
    tNVPictureRM(tNVEnvironment* env, const std::string& name);
    ~tNVPictureRM() override;
    /// The pane, as the environment looks for panes sharing a program.
    tNVProgramPane* ProgramPane() override;
    void Stop() override;
    void Resume() override;
};

/// Catalogs: the pane comes to the front through the list manager only the
/// first time (unless the item is a movie or picture).
class tNVPictureCAT : public tNVPictureBase {
public:
    tNVPictureCAT(tNVEnvironment* env, const std::string& name);
    /// Shows the pane and searches the catalog for the patterns; the
    /// playlist item the search made (owned by the root playlist), or none.
    tNVPlayItem* Searchfor(const TStringList& patterns);

protected:
    bool SkipsBringFront() const override { return true; }
};

}  // namespace orv
