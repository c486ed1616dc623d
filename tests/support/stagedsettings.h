#pragma once
// The program's settings for a test: a user hive in a temporary folder
// (user.reg, seeded from the installation's template), and the build tree's
// staged installation with its bundled catalogues as the catalogue paths.
// Everything goes back to the defaults with the object.

#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/skysettings.h"
#include "support/testsupport.h"

class CStagedSettings {
  public:
    explicit CStagedSettings(const CTempFolder& folder) {
        WriteTextFile(folder.File("template.reg"), UserHiveTemplate());
        RegConfigure(folder.File("user.reg"), folder.File("machine.reg"),
                     folder.File("template.reg"));
        SetInstallFolder(StagedInstallation());
        SetDefaultCataloguePaths(g_settings);
    }
    ~CStagedSettings() {
        RegUseDefaultPaths();
        SetInstallFolder("");
    }
    CStagedSettings(const CStagedSettings&) = delete;
    CStagedSettings& operator=(const CStagedSettings&) = delete;
};
