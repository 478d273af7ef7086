#pragma once
// What the acquisition tests share: SANE's test backend configured through
// SANE_CONFIG_DIR, an environment with the photo name "MyPics" and the start
// number "00", scripted message boxes, and a folder choice that answers with
// the test's photo folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVRepository.h"
#include "imaging/jpegex.h"
#include "platform/base/Dialogs.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/NVAcquire.h"
#include "tests/support/TestEnv.h"

namespace orvtest {

class AcquireFixture : public ::testing::Test {
protected:
    void SetUp() override {
        orv::ui::InstallBitmapCanvasFactory();
        WriteFile(cfg.file("dll.conf"), "test\n");
        if (!Fresh()) envs.Set("SANE_CONFIG_DIR", cfg.path());
        env = std::make_unique<orv::tNVEnvironment>(nullptr);
        env->Settingup = false;
        env->startnum = "00";
        env->picname = "MyPics";
        acq = std::make_unique<orv::tNVAcquire>(env.get());
        acq->ChooseFolder = [this](std::string& folder) {
            askedFolder = folder;
            folder = photos.path();
            return true;
        };
        dialogs.SetDefault(orv::mrOk);
    }
    void TearDown() override {
        acq.reset();
        if (env) orv::FreeStores(*env);
        env.reset();
    }

    /// True in the fresh run RunFresh starts.
    static bool Fresh() { return std::getenv("ORV_SCAN_FRESH") != nullptr; }
    /// The library reads its configuration once a run: runs the test named
    /// `filter` again in a fresh run of this program with an empty
    /// configuration (no devices); true when it passed.
    static bool RunFresh(const std::string& filter) {
        TempDir empty;
        WriteFile(empty.file("dll.conf"), "");
        const std::string cmd = "ORV_SCAN_FRESH=1 SANE_CONFIG_DIR='" + empty.path() + "' /proc/" +
                                std::to_string(::getpid()) + "/exe --gtest_filter=" + filter + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& a : dialogs.Log()) out.push_back(a.text);
        return out;
    }
    static bool IsJpeg(const std::string& path) {
        orv::TJPEGImage j;
        try {
            j.LoadFromFile(path);
        } catch (const std::exception&) {
            return false;
        }
        return j.Width() > 0;
    }

    TempDir cfg, photos, work;
    EnvGuard envs;
    orv::TScriptedDialogs dialogs;
    std::unique_ptr<orv::tNVEnvironment> env;
    std::unique_ptr<orv::tNVAcquire> acq;
    std::string askedFolder;
};

}  // namespace orvtest
