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

// A service that reads the body as markup would take a tweet's "<" and "&" for tags and
// references (the summary is always plain).
QString markupEscaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'&') {
            escaped += QStringLiteral("&amp;");
        } else if (c == u'<') {
            escaped += QStringLiteral("&lt;");
        } else if (c == u'>') {
            escaped += QStringLiteral("&gt;");
        } else {
            escaped += c;
        }
    }
    return escaped;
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
    bool sending = false;  // a call whose answer has not come: capabilities or a notification
    bool bodyMarkup = false;
    std::optional<Waiting> waiting;
    std::uint32_t shownId = 0;
    std::function<void()> onDefault;  // of the notification shown

    void askCapabilities();
    void send(Waiting notification);
    void sendWaiting();
    void answered(QDBusPendingCallWatcher* watcher, std::function<void()> onDefault);
};

// Whether the service reads bodies as markup is known before the first notification goes.
void DesktopNotifier::Impl::askCapabilities() {
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                             QStringLiteral("GetCapabilities"));
    sending = true;
    auto* watcher = new QDBusPendingCallWatcher(bus->asyncCall(call), &receiver);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &receiver,
                     [this](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<QStringList> reply = *finished;
                         finished->deleteLater();
                         sending = false;
                         if (reply.isError()) {
                             debugLog(kLogName, "No notification service on the session bus",
                                      reply.error().message().toStdString(), 1);
                         } else {
                             bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
                         }
                         sendWaiting();
                     });
}

void DesktopNotifier::Impl::sendWaiting() {
    if (waiting) {
        Waiting next = std::move(*waiting);
        waiting.reset();
        send(std::move(next));
    }
}

void DesktopNotifier::Impl::send(Waiting notification) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << QStringLiteral("Quillon") << static_cast<uint>(shownId) << QStringLiteral("mail-unread")
         << fromUtf8(notification.summary)
         << (bodyMarkup ? markupEscaped(fromUtf8(notification.body)) : fromUtf8(notification.body))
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
    sendWaiting();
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
    d.askCapabilities();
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
