#pragma once

#include <QString>

#include <optional>

namespace danfe {

// Which drawing of the DANFE a run makes: the ERP's own, which its operators know, or the one
// the national rules draw, which a shop printing from an NF-e's XML expects.
enum class DanfeLayout { Erp, National };

// "nacional" or "erp", as the command line and the settings file write it; nothing for any
// other text.
std::optional<DanfeLayout> danfeLayoutNamed(const QString& name);

}  // namespace danfe
