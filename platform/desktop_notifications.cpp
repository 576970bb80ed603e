#include "platform/desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <cstdlib>
#include <optional>
#include <utility>

#include "diag/debug_log.h"
#include "toolkit/timers.h"

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kDefaultAction = QStringLiteral("default");
constexpr const char* kLogName = "DesktopNotifier";

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// Receives the service's signals; a QObject because Qt D-Bus delivers signals to slots.
class NotificationReceiver : public QObject {
    Q_OBJECT

public:
    std::function<void(std::uint32_t id, const QString& action)> onAction;

public Q_SLOTS:
    void actionInvoked(uint id, const QString& action) {
        if (onAction) {
            onAction(id, action);
        }
    }
};

struct DesktopNotifier::Impl {
    struct Waiting {
        std::string summary;
        std::string body;
        std::function<void()> onDefault;
    };

    std::optional<QDBusConnection> bus;
    QString busName;
    NotificationReceiver receiver;
    bool sending = false;
    std::optional<Waiting> waiting;
    std::uint32_t shownId = 0;
    std::function<void()> onDefault;  // of the notification shown

    void send(Waiting notification);
    void answered(QDBusPendingCallWatcher* watcher, std::function<void()> onDefault);
};

void DesktopNotifier::Impl::send(Waiting notification) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Quillon") << static_cast<uint>(shownId) << QStringLiteral("mail-unread")
         << fromUtf8(notification.summary) << fromUtf8(notification.body)
         << QStringList{kDefaultAction, QStringLiteral("Show")} << QVariantMap{} << -1;
    sending = true;
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call), &receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver,
                     [this, onDefault = std::move(notification.onDefault)](
                         QDBusPendingCallWatcher* finished) mutable {
                         answered(finished, std::move(onDefault));
                     });
}

void DesktopNotifier::Impl::answered(QDBusPendingCallWatcher* watcher,
                                     std::function<void()> shownOnDefault) {
    const QDBusPendingReply<uint> reply = *watcher;
    watcher->deleteLater();
    sending = false;
    if (reply.isError()) {
        debugLog(kLogName, "No notification service on the session bus",
                 reply.error().message().toStdString(), 1);
    } else {
        shownId = reply.value();
        onDefault = std::move(shownOnDefault);
        debugLog(kLogName, "Notification shown", static_cast<std::int32_t>(shownId), 2);
    }
    if (waiting) {
        Waiting next = std::move(*waiting);
        waiting.reset();
        send(std::move(next));
    }
}

DesktopNotifier::DesktopNotifier() : m_impl(std::make_unique<Impl>()) {
    Impl& d = *m_impl;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') {
        debugLog(kLogName, "No session bus: notifications stay off", "", 1);
        return;
    }
    // A connection of its own, to the bus named now: the process-wide session bus keeps the
    // address it first read.
    static std::atomic<int> connections{0};
    d.busName = QStringLiteral("quillon-notifications-%1").arg(++connections);
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromUtf8(address), d.busName);
    if (!bus.isConnected()) {
        debugLog(kLogName, "Cannot reach the session bus: notifications stay off",
                 bus.lastError().message().toStdString(), 1);
        QDBusConnection::disconnectFromBus(d.busName);
        return;
    }
    if (!bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), &d.receiver,
                     SLOT(actionInvoked(uint, QString)))) {
        debugLog(kLogName, "Cannot hear which notification is picked",
                 bus.lastError().message().toStdString(), 1);
    }
    d.receiver.onAction = [&d](std::uint32_t id, const QString& action) {
        if (id == 0 || id != d.shownId || action != kDefaultAction || !d.onDefault) {
            return;
        }
        // Qt is delivering a signal now: the program acts between inputs.
        tk::startTimer(tk::TimerDuration(0), d.onDefault);
    };
    d.bus = bus;
}

DesktopNotifier::~DesktopNotifier() {
    Impl& d = *m_impl;
    if (d.bus) {
        d.bus->disconnect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"),
                          &d.receiver, SLOT(actionInvoked(uint, QString)));
        d.bus.reset();
        QDBusConnection::disconnectFromBus(d.busName);
    }
}

void DesktopNotifier::notify(const std::string& summary, const std::string& body,
                             std::function<void()> onDefault) {
    Impl& d = *m_impl;
    if (!d.bus) {
        debugLog(kLogName, "No session bus: notification dropped", summary, 1);
        return;
    }
    Impl::Waiting notification{summary, body, std::move(onDefault)};
    if (d.sending) {
        d.waiting = std::move(notification);
        return;
    }
    d.send(std::move(notification));
}

bool DesktopNotifier::busy() const {
    return m_impl->sending || m_impl->waiting.has_value();
}

std::uint32_t DesktopNotifier::shownId() const {
    return m_impl->shownId;
}

}  // namespace platform

#include "desktop_notifications.moc"
