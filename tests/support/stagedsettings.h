#pragma once
// A test's settings staged as a user's: a user hive in a temporary folder
// (user.reg, seeded from the installation's template), and the build tree's
// staged installation with its bundled catalogues as the settings' catalogue
// paths. The hive's paths and the installation go back to the defaults with
// the object.

#include "platform/paths.h"
#include "platform/registry.h"
#include "settings/skysettings.h"
#include "support/testsupport.h"

class CStagedSettings {
  public:
    CStagedSettings(const CTempFolder& folder, CSkySettings& settings) {
        WriteTextFile(folder.File("template.reg"), UserHiveTemplate());
        RegConfigure(folder.File("user.reg"), folder.File("machine.reg"),
                     folder.File("template.reg"));
        SetInstallFolder(StagedInstallation());
        SetDefaultCataloguePaths(settings);
    }
    ~CStagedSettings() {
        RegUseDefaultPaths();
        SetInstallFolder("");
    }
    CStagedSettings(const CStagedSettings&) = delete;
    CStagedSettings& operator=(const CStagedSettings&) = delete;
};
