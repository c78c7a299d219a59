#pragma once

#include "TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

/** Points HOME at a temporary folder for the test, so the user's editor settings are never
    read or written, and puts the old value back afterwards.
*/
class TemporaryHome
{
public:
    TemporaryHome()
    {
        for (auto& [name, value] : saved)
            if (const auto* old = std::getenv (name))
                value = old;

        setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
    }

    ~TemporaryHome()
    {
        for (const auto& [name, value] : saved)
        {
            if (value)
                setenv (name, value->c_str(), 1);
            else
                unsetenv (name);
        }
    }

private:
    TempFolder home;
    std::pair<const char*, std::optional<std::string>> saved[2] { { "HOME", {} }, { "XDG_CONFIG_HOME", {} } };
};
