// Two copies of the program saving their settings at once, each also
// writing a value the other never writes: the hive stays whole and ends
// holding both. The suite runs a short race; tests/trials/settings-race.sh
// runs 3,000 saves each through ORVINEL_TRIAL_SAVES.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "collection/NVEnvironment.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

int saves() {
    const char* v = std::getenv("ORVINEL_TRIAL_SAVES");
    return v && *v ? std::atoi(v) : 100;
}

// One copy of the program: `saves` settings saves, each followed by its own
// value. Exits 0 when every save went through and its own value was always
// what it wrote last.
[[noreturn]] void saver(const std::string& own, int thumbs) {
    const char* sync = std::getenv("ORVINEL_TRIAL_SYNC");
    SetSaveSyncing(sync && *sync == '1');  // the race is in the hive, not on the disk
    int failures = 0, lost = 0;
    try {
        TRegistry reg;
        tNVEnvironment env(&reg);
        env.ListWidth = thumbs;
        for (int i = 0; i < saves(); ++i) {
            env.thumbpagex = i;
            env.SaveSettings();
            TRegistry r;
            if (!r.OpenKey(tNVEnvironment::RegistryKey, true)) {
                ++failures;
                continue;
            }
            if (i > 0 && (!r.ValueExists(own) || r.ReadInteger(own) != i - 1)) ++lost;
            r.WriteInteger(own, i);
            r.CloseKey();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", own.c_str(), e.what());
        ::_exit(3);
    }
    if (lost) std::fprintf(stderr, "%s: the other copy's saves lost this value %d times\n", own.c_str(), lost);
    ::_exit(failures ? 4 : lost ? 5 : 0);
}

}  // namespace

TEST(SettingsRace, TwoCopiesSavingAtOnceKeepEachOthersValues) {
    orvtest::TempDir dir;
    orvtest::PointHomeAt(dir.path());
    pid_t a = ::fork();
    if (a == 0) saver("onlyFirst", 201);
    pid_t b = ::fork();
    if (b == 0) saver("onlySecond", 202);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int sa = 0, sb = 0;
    ::waitpid(a, &sa, 0);
    ::waitpid(b, &sb, 0);
    EXPECT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    EXPECT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
    for (HKEY root : {HKEY::HKEY_CURRENT_USER, HKEY::HKEY_LOCAL_MACHINE}) {
        TRegistry r;
        r.SetRootKey(root);
        ASSERT_TRUE(r.OpenKeyReadOnly(tNVEnvironment::RegistryKey));
        if (root == HKEY::HKEY_CURRENT_USER) {
            EXPECT_EQ(r.ReadInteger("onlyFirst"), saves() - 1);
            EXPECT_EQ(r.ReadInteger("onlySecond"), saves() - 1);
        }
        EXPECT_EQ(r.ReadInteger("key28"), saves() - 1);
        const int width = r.ReadInteger("key32");
        EXPECT_TRUE(width == 201 || width == 202) << width;
    }
    // Every line of the hive is whole: a fresh copy reads all it saved.
    TRegistry reg;
    tNVEnvironment env(&reg);
    env.ReadSettings();
    EXPECT_EQ(env.thumbpagex, saves() - 1);
    orvtest::PointHomeAt(orvtest::TestHome() + "home");
}
