#pragma once

#include "render/danfe_layout.h"

#include <QString>

namespace danfe {

// The settings file where a shop chooses, once, the layout the main window and danfe-pdf print
// an invoice of the ERP database in: "danfe.ini" in the "danfe" folder of the user's
// configuration folder (~/.config/danfe on Linux, %APPDATA%\danfe on Windows), key "layout" of
// the group [DANFE], "nacional" or "erp".
QString layoutSettingsFile();

// The layout for the ERP database: the settings file's, else the ERP's own.  A value other than
// the two is said (with the file's name) and the ERP's own layout prints.
DanfeLayout databaseLayout();

}  // namespace danfe
