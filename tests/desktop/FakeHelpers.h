// What the tests of backends that run a desktop's helper programs share: fake programs on PATH that
// record the exact argument vectors, and the values a change hands over.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "desktop/Desktop.h"
#include "tests/support/TestSupport.h"

namespace desktop_test
{

using namespace testing_support;
using Args = std::vector<std::string>;

// A bitmap centred on black, as a change hands it to the desktop.
inline const platform::DesktopValues kCentred{"/w.bmp", "0", "0", "0 0 0"};

inline const std::string kHostileName =
    "My \"Pictures\" 'x' $HOME; touch PWNED `touch PWNED` $(touch PWNED) a,b #1 \\ Ünïcödé ✓";

// Puts a fake program of this name first on PATH; each run leaves its arguments in one file.
class FakeHelpers
{
public:
    explicit FakeHelpers(const TempHome& home)
        : m_bin(home.Root() + "/bin"), m_log(home.Root() + "/calls"),
          m_path("PATH", m_bin + ":" + std::getenv("PATH"))
    {
        mkdir(m_bin.c_str(), 0700);
        mkdir(m_log.c_str(), 0700);
    }

    void Add(const std::string& name, const std::string& listing = "")
    {
        WriteFile(m_bin + "/" + name + ".listing", listing);
        WriteFile(m_bin + "/" + name,
                  "#!/bin/sh\n"
                  "log='" +
                      m_log +
                      "'\n"
                      "n=$(ls \"$log\" | wc -l)\n"
                      "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$log/$(printf %04d $n)\"\n"
                      "for a in \"$@\"; do [ \"$a\" = -l ] && cat \"$0.listing\"; done\n"
                      "exit 0\n",
                  true);
    }

    std::vector<Args> Calls() const
    {
        std::vector<Args> calls;
        for (int i = 0;; ++i)
        {
            char name[16];
            snprintf(name, sizeof(name), "/%04d", i);
            if (!Exists(m_log + name))
                break;
            calls.push_back(SplitNul(ReadFile(m_log + name)));
        }
        return calls;
    }

private:
    std::string m_bin;
    std::string m_log;
    ScopedEnv m_path;
};

} // namespace desktop_test
