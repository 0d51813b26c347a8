#include "archive_files.h"
#include "update_listener.h"

#include "platform/fake/fake_application.h"
#include "platform/fake/fake_system.h"
#include "platform/linux/store/folder_bundle.h"
#include "platform/linux/process/qt_main_queue.h"
#include "platform/linux/net/secure_requests.h"
#include "platform/linux/process/thread_background_queue.h"
#include "platform/linux/updater/appcast.h"
#include "platform/linux/updater/archive_signature.h"
#include "platform/linux/updater/feed_updater.h"
#include "support/tls_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

#include <gmock/gmock.h>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>

namespace tamsel {

struct UpdateSessionTest : testing::Test {
    QTemporaryDir folder;
    QString copy = folder.filePath("tamsel");
    TlsServer server;
    archive_signature::KeyPair keys = archive_signature::makeKeys();
    QtMainQueue queue;
    ThreadBackgroundQueue background{[] {}};
    FakeUserDefaults defaults;
    FakeApplication application;
    std::unique_ptr<FolderBundle> bundle;
    std::unique_ptr<SecureRequests> requests;
    Listener listener;
    std::unique_ptr<SPUUpdater> updater;

    UpdateSessionTest() {
        install();
        archive({{"tamsel-1.5/bin/tamsel", "#!/bin/sh\n"},
                 {"tamsel-1.5/share/tamsel/Info.plist", info("150", keys.publicKey)}});
    }

    void install() {
        put("bin/tamsel", "#!/bin/sh\n");
        put("libexec/tamsel/tamsel-relauncher", "#!/bin/sh\nprintf '%s\\n' \"$@\" >" +
                                                    QFile::encodeName(folder.filePath("told")) +
                                                    "\n");
        put("share/tamsel/Info.plist", info("142", keys.publicKey));
        QFile::copy(server.authority(), copy + "/share/tamsel/ca.pem");
        listener.feed = server.address("/feed") + "?t=1";
        make();
    }

    static QByteArray info(const QString& build, const QString& key) {
        return QString("<plist><dict><key>CFBundleVersion</key><string>%1</string>"
                       "<key>QLPublicKey</key><string>%2</string></dict></plist>")
            .arg(build, key)
            .toUtf8();
    }
    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(copy + '/' + name);
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(file.open(QFile::WriteOnly));
        file.write(bytes);
        file.setPermissions(QFile::Permissions(0x7755));
    }
    void make(const RelaunchOrder& order = {}) {
        bundle = std::make_unique<FolderBundle>(copy + "/share/tamsel", copy + "/bin");
        requests = std::make_unique<SecureRequests>(*bundle, queue);
        using std::chrono::milliseconds;
        const UpdatePatience patience{milliseconds(400), milliseconds(400), milliseconds(5000)};
        updater = FeedUpdaterMaker({*bundle, queue, background, defaults, application, *requests,
                                    copy + "/bin", patience},
                                   order)
                      .makeUpdater(listener, listener);
        static_cast<void>(updater->startUpdater());
    }
    QByteArray archiveBytes;
    void archive(const QList<ArchiveFile>& files) {
        const QString path = folder.filePath("made");
        writeArchive(path, files);
        QFile file(path);
        ASSERT_TRUE(file.open(QFile::ReadOnly));
        archiveBytes = file.readAll();
        offer(*archive_signature::sign(path, keys.secretKey), archiveBytes.size());
    }
    void offer(const QString& signature, qint64 length, const QString& version = "150",
               const QString& at = "/archive") {
        server.replies["/archive"] = TlsServer::ok(archiveBytes);
        const QString url = at.startsWith('/') ? server.address(at) : at;
        server.replies["/feed"] = TlsServer::ok(
            QString("<rss xmlns:s='%1'><channel><item><s:shortVersionString>1.5"
                    "</s:shortVersionString><enclosure url='%2' length='%3' s:version='%4' "
                    "s:edSignature='%5'/></item></channel></rss>")
                .arg(appcastNamespace, url)
                .arg(length)
                .arg(version, signature)
                .toUtf8());
        good = signature;
    }
    QString good; ///< signature
    static void waitFor(const std::function<bool()>& isDone) {
        for (int i = 0; i < 2'000 && !isDone(); ++i) {
            QEventLoop loop;
            QTimer::singleShot(10, &loop, &QEventLoop::quit);
            loop.exec();
        }
        EXPECT_TRUE(isDone());
    }
    /// Until a session has ended, or waits for this process to end.
    QStringList check(bool byUser = true) {
        byUser ? updater->checkForUpdates() : updater->checkForUpdatesInBackground();
        EXPECT_TRUE(updater->sessionInProgress());
        waitFor([this] { return !updater->sessionInProgress() || application.terminations > 0; });
        return listener.take();
    }
    /// The copy as it was, and nothing beside it.
    void expectUntouched() const {
        QFile told(folder.filePath("told"));
        EXPECT_FALSE(told.exists());
        EXPECT_EQ(bundle->infoString("CFBundleVersion"), "142");
        QFile plist(copy + "/share/tamsel/Info.plist");
        EXPECT_TRUE(plist.open(QFile::ReadOnly));
        EXPECT_EQ(plist.readAll(), info("142", keys.publicKey));
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        const QStringList wanted{"made", "tamsel"};
        // What is removed goes in the background.
        waitFor([&] { return QDir(folder.path()).entryList(all, QDir::Name) == wanted; });
    }
};

TEST_F(UpdateSessionTest, FetchesChecksUnpacksAndHandsOver) {
    EXPECT_EQ(check(), (QStringList{"checking", "found 1.5 150", "question", "download", "unpack",
                                    "ready", "install"}));
    EXPECT_EQ(listener.expected, static_cast<std::uint64_t>(archiveBytes.size()));
    EXPECT_EQ(listener.received, listener.expected);
    EXPECT_TRUE(updater->sessionInProgress()) << "until the process is gone";
    QFile told(folder.filePath("told"));
    waitFor([&told] { return told.size() > 0; });
    ASSERT_TRUE(told.open(QFile::ReadOnly));
    const QStringList words = QString::fromUtf8(told.readAll()).split('\n');
    ASSERT_EQ(words.size(), 5);
    EXPECT_EQ(words[0], copy);
    EXPECT_TRUE(QFileInfo(words[1] + "/bin/tamsel").isExecutable());
    EXPECT_TRUE(words[1].startsWith(words[2]));
    EXPECT_EQ(words[3], "150");
    // The name of the application is all that a server learns.
    const QString request = server.asked.value(0);
    EXPECT_TRUE(request.startsWith("GET /feed?t=1 HTTP/1.1\r\n"));
    EXPECT_TRUE(request.contains("\r\nUser-Agent: Tamsel\r\n"));
    EXPECT_FALSE(request.contains("Cookie"));
}

TEST_F(UpdateSessionTest, EndsInTheDocumentedOrder) {
    listener.download = SPUUserUpdateChoice::dismiss;
    const QStringList declined{"found 1.5 150", "question", "dismiss", "end 0"};
    EXPECT_EQ(check(false), declined);
    listener.download = SPUUserUpdateChoice::skip;
    EXPECT_EQ(check(false), declined);
    EXPECT_EQ(check(false), (QStringList{"not found", "dismiss", "abort 1001", "end 1001"}))
        << "what was skipped is no news any more";
    EXPECT_EQ(check(), QStringList{"checking"} + declined) << "unless somebody asks";
    listener.download = SPUUserUpdateChoice::install;
    listener.install = SPUUserUpdateChoice::dismiss;
    EXPECT_EQ(check(), (QStringList{"checking", "found 1.5 150", "question", "download", "unpack",
                                    "ready", "dismiss", "end 0"}));
    offer(good, archiveBytes.size(), "142");
    EXPECT_EQ(check(), (QStringList{"checking", "not found", "show none", "dismiss", "abort 1001",
                                    "end 1001"}));
    server.replies["/feed"] = TlsServer::ok("no feed");
    EXPECT_EQ(check(false), (QStringList{"dismiss", "abort 1000", "end 1000"}));
    EXPECT_EQ(check(),
              (QStringList{"checking", "show error", "dismiss", "abort 1000", "end 1000"}));
    expectUntouched();
}

TEST_F(UpdateSessionTest, NoFeedLeavesTheCopyUntouched) {
    const QByteArray feed = server.replies["/feed"];
    const struct {
        QByteArray reply;
        const char* error;
    } cases[]{
        {"", "檢查超時，請稍後再試"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n<rss>", "can't be reached"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", "refused (status 404)"},
        {TlsServer::redirect("http://127.0.0.1:9/feed"), "not secure"},
        {TlsServer::redirect("http://example.org/feed"), "not secure"},
        {TlsServer::redirect("file:///etc/passwd"), "not secure"},
        {TlsServer::redirect("/feed"), "refused (status 302)"},
        {TlsServer::ok(QByteArray(1'100'000, ' ')), "too long"},
        {TlsServer::ok("<!DOCTYPE a [<!ENTITY b 'c'>]><rss>&b;</rss>"), "can't be read"},
        {"nonsense", "can't be reached"},
    };
    for (const auto& [reply, error] : cases) {
        server.replies["/feed"] = reply;
        EXPECT_EQ(check().value(1), "show error") << error;
        EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr(error));
    }
    server.replies["/elsewhere"] = feed;
    server.replies["/feed"] = TlsServer::redirect("elsewhere");
    listener.download = SPUUserUpdateChoice::dismiss;
    EXPECT_EQ(check().value(1), "found 1.5 150") << "a check after all of them";
    for (const char* address : {"", "http://example.org/feed", "ftp://127.0.0.1/", "no address",
                                "https://me:secret@127.0.0.1/feed"}) {
        listener.feed = address;
        check();
        EXPECT_EQ(listener.error, "The update server's address is not secure.") << address;
    }
    // Without the bundle's word nobody vouches for the server.
    QFile::remove(copy + "/share/tamsel/ca.pem");
    listener.feed = server.address("/feed");
    make();
    check();
    EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr("certificate"));
    expectUntouched();
}

TEST_F(UpdateSessionTest, NoArchiveLeavesTheCopyUntouched) {
    const auto size = archiveBytes.size();
    const QByteArray whole = archiveBytes;
    const auto refuses = [this](const char* error) {
        EXPECT_TRUE(check().contains("show error")) << error;
        EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr(error));
        EXPECT_TRUE(application.terminations == 0);
        expectUntouched();
    };
    for (qsizetype at = 0; at < size; at += size / 9) {
        archiveBytes[at] = static_cast<char>(whole[at] ^ 0x20);
        offer(good, size);
        refuses("not signed by its maker");
        archiveBytes = whole;
    }
    const QString signature = good;
    offer(archive_signature::makeKeys().publicKey.repeated(2), size);
    refuses("not signed by its maker");
    const auto others = archive_signature::makeKeys();
    offer(*archive_signature::sign(folder.filePath("made"), others.secretKey), size);
    refuses("not signed by its maker");
    offer("", size);
    refuses("without its archive, length or signature");
    offer(signature, 0);
    refuses("without its archive, length or signature");
    offer(signature, size - 1);
    refuses("not as long");
    offer(signature, size + 1);
    refuses("not as long");
    offer(signature, qint64{1} << 40);
    refuses("too large");
    offer(signature, size, "151");
    refuses("not the version");
    offer(signature, size, "150", "http://example.org/a");
    refuses("not secure");
    offer(signature, size);
    server.replies["/archive"].chop(10);
    refuses("can't be downloaded");
    server.replies["/archive"] = "";
    refuses("no longer answers");
    archive({{"tamsel/bin/tamsel", "x"}, {"tamsel/share/tamsel/Info.plist", info("141", "")}});
    refuses("not the version");
    archive({{"../evil", "x"}});
    refuses("outside of its folder");
    archive({{"t/zeros", {}, AE_IFREG, {}, 0644, 1'000'000'000}});
    refuses("too large");
    put("mine", "what is not the application's");
    archive({{"t/a", "x"}});
    check();
    EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr("also holds mine"));
}

TEST_F(UpdateSessionTest, AFullDiskLeavesTheCopyUntouched) {
    const QString place = folder.filePath("place");
    QDir().mkpath(place);
    if (::mount("tmpfs", qPrintable(place), "tmpfs", 0, "size=128k") != 0)
        GTEST_SKIP() << "needs a file system of its own";
    copy = place + "/tamsel";
    install();
    QByteArray noise(400'000, 0);
    std::generate(noise.begin(), noise.end(), std::minstd_rand());
    archive({{"tamsel-1.5/bin/tamsel", noise}});
    EXPECT_TRUE(check().contains("show error"));
    EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr("no room left on the disk"));
    EXPECT_EQ(bundle->infoString("CFBundleVersion"), "142");
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"tamsel"});
    updater.reset();
    ::umount(qPrintable(place));
}

TEST_F(UpdateSessionTest, TellsOfTheRelaunchAndClearsUp) {
    QDir(folder.path()).mkpath(".tamsel.update-left/new");
    ::chmod(qPrintable(folder.filePath(".tamsel.update-left")), 0700);
    RelaunchOrder failed;
    failed.failedVersion = "150";
    make(failed);
    EXPECT_TRUE(updater->canCheckForUpdates());
    waitFor([this] {
        return listener.heard.size() == 3 && !QDir(folder.path()).exists(".tamsel.update-left");
    });
    EXPECT_EQ(listener.take(), (QStringList{"show error", "abort 4004", "end 4004"}));
    EXPECT_EQ(listener.error, "Version 150 did not start. The version before it is back.");
    expectUntouched();
    put("share/tamsel/Info.plist", info("142", "bm8ga2V5"));
    make();
    EXPECT_EQ(check(), (QStringList{"show error", "abort 1", "end 1"}));
    EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr("not an Ed25519 key"));
}

} // namespace tamsel
