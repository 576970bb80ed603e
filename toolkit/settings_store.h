#pragma once

#include <QSettings>

#include <memory>
#include <string>

namespace tk::detail {

// The settings file of an application with this title and base name, or nothing without a
// base name.
std::unique_ptr<QSettings> openSettings(const std::string& title, const std::string& baseName);

}  // namespace tk::detail
