#include "platform/time_zone.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace platform {

namespace {

// The user's zone, read before the program sets its own.
std::optional<QTimeZone>& userZone() {
    static std::optional<QTimeZone> zone;
    return zone;
}

}  // namespace

void useUtcForLocalTime() {
    if (!userZone()) {
        userZone() = QTimeZone::systemTimeZone();
    }
    setenv("TZ", "UTC", 1);
    tzset();
}

std::string userClockText(std::time_t when) {
    const QTimeZone zone = userZone().value_or(QTimeZone::systemTimeZone());
    const QDateTime time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(when), zone);
    return time.toString(QStringLiteral("HH:mm")).toStdString();
}

void setUserTimeZone(std::string_view name) {
    QTimeZone zone(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    userZone() = zone.isValid() ? zone : QTimeZone::utc();
}

}  // namespace platform
