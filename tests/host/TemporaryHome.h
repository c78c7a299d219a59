#pragma once

#include "TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

/** Points HOME at a temporary folder for the test, so the user's editor settings are never
    read or written, and puts the old value back afterwards.
*/
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const auto* old = std::getenv ("HOME"))
            saved = old;

        setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (saved)
            setenv ("HOME", saved->c_str(), 1);
        else
            unsetenv ("HOME");
    }

private:
    TempFolder home;
    std::optional<std::string> saved;
};
