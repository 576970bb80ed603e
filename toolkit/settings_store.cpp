#include "toolkit/settings_store.h"

namespace tk::detail {

std::unique_ptr<QSettings> openSettings(const std::string& title, const std::string& baseName) {
    if (baseName.empty()) {
        return nullptr;
    }
    const QString organisation =
        title.empty() ? QStringLiteral("toolkit") : QString::fromStdString(title);
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, organisation,
                                       QString::fromStdString(baseName));
}

}  // namespace tk::detail
