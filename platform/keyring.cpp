#include "platform/keyring.h"

#include <qt6keychain/keychain.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QString>

#include "diag/debug_log.h"

namespace platform {

namespace {

constexpr const char* kLogName = "keyring";
// The program's entries in the keyring are filed under this service.
constexpr const char* kService = "Quillon";

// Runs the job to its end in a loop of its own; true when it succeeded.
bool runJob(QKeychain::Job& job, const std::string& entry) {
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size())));
    bool finished = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&finished, &loop] {
        finished = true;
        loop.quit();
    });
    job.start();
    // Input from the user waits: a click now would run a hook inside the one that asked.
    while (!finished) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (job.error() != QKeychain::NoError) {
        debugLog(kLogName, "Keyring says", job.errorString().toStdString(), 1);
        return false;
    }
    return true;
}

}  // namespace

bool storeInKeyring(const std::string& entry, const std::string& secret) {
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setBinaryData(QByteArray(secret.data(), static_cast<qsizetype>(secret.size())));
    return runJob(job, entry);
}

bool readFromKeyring(const std::string& entry, std::string& secret) {
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    if (!runJob(job, entry)) {
        return false;
    }
    const QByteArray data = job.binaryData();
    secret.assign(data.constData(), static_cast<std::size_t>(data.size()));
    return true;
}

}  // namespace platform
