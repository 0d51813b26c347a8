#include "update_fixture.h"

#include <QElapsedTimer>

#include <random>
#include <sys/mount.h>

namespace tamsel {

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
    EXPECT_EQ(check(false), (QStringList{"dismiss", "abort 1002", "end 1002"}));
    EXPECT_EQ(check(),
              (QStringList{"checking", "show error", "dismiss", "abort 1002", "end 1002"}));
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
        {TlsServer::ok("<rss/>"), "not signed by the maker"},
        {TlsServer::ok(*sealFeed({}, {}, keys.secretKey)), "can't be read"},
        {TlsServer::ok(
             *sealFeed({{}, 1, {}, QDateTime::fromSecsSinceEpoch(-1)}, {}, keys.secretKey)),
         "has expired on 1969-12-31"},
        {"nonsense", "can't be reached"},
    };
    for (const auto& [reply, error] : cases) {
        server.replies["/feed"] = reply;
        EXPECT_EQ(check().value(1), "show error") << error;
        EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr(error));
    }
    // Nobody waits for the end of what is not read.
    server.replies["/feed"] =
        "HTTP/1.1 500 Oh\r\nContent-Length: 9000000\r\n\r\n" + QByteArray(8'000'000, ' ');
    QElapsedTimer timer;
    timer.start();
    check();
    EXPECT_EQ(listener.error, "The update server refused (status 500).");
    EXPECT_LT(timer.elapsed(), 350);
    server.replies["/elsewhere"] = feed;
    server.replies["/feed"] = TlsServer::redirect("elsewhere");
    listener.download = SPUUserUpdateChoice::dismiss;
    EXPECT_EQ(check().value(1), "found 1.5 150") << "a check after all of them";
    offered.sequence = 7;
    offer(offered.entries);
    check();
    offered.sequence = 6;
    offer(offered.entries);
    check();
    EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr("older than one"));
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
    archiveBytes[size / 2] = static_cast<char>(whole[size / 2] ^ 0x20);
    offer(good, size);
    refuses("not signed by its maker");
    archiveBytes = whole;
    const QString signature = good;
    const auto others = archive_signature::makeKeys();
    offer(*archive_signature::sign(folder.filePath("made"), others.secretKey), size);
    refuses("not signed by its maker");
    offer(signature, size - 1);
    refuses("not as long");
    offer(signature, size + 1);
    refuses("not as long");
    offer(signature, size, "151");
    refuses("not the version");
    offer(signature, size);
    offered.entries[0].sha256[0] = static_cast<char>(offered.entries[0].sha256[0] ^ 1);
    offer(offered.entries);
    refuses("not the one that was announced");
    offer(signature, size);
    server.replies["/archive"].chop(10);
    refuses("can't be downloaded");
    server.replies["/archive"] = "";
    refuses("no longer answers");
    server.replies["/archive"] = TlsServer::redirect("http://example.org/a");
    refuses("not secure");
    auto files = copyOf("141");
    archive(files);
    refuses("not the version");
    archive(copyOf("150") + QList<ArchiveFile>{{"tamsel-1.5/share/other", "x"}});
    refuses("also holds share/other");
    archive(copyOf("150") + QList<ArchiveFile>{{"tamsel-1.5/lib/systemd/unit", "x"}});
    refuses("folders of the system's");
    archive(copyOf("150", "bin/more\n"));
    refuses("not whole");
    files = copyOf("150");
    files.removeAt(1);
    archive(files);
    refuses("no relauncher");
    files = copyOf("150");
    files[2].bytes = info("150", others.publicKey);
    archive(files);
    refuses("trust other keys");
    files[2].bytes.replace("QLFeedURL", "None");
    archive(files);
    refuses("no feed");
    archive({{"../evil", "x"}});
    refuses("outside of its folder");
    archive({{"t/zeros", {}, AE_IFREG, {}, 0644, 540'000'000}});
    refuses("too large");
    put("share/icons/deep/mine", "what is not the application's");
    archive(copyOf("150"));
    check();
    EXPECT_THAT(listener.error.toStdString(),
                testing::HasSubstr("also holds share/icons/deep/mine"));
}

TEST_F(UpdateSessionTest, WhatChangesUnderItIsNotOverwritten) {
    const struct {
        const char* file;
        QByteArray bytes;
        const char* error;
    } cases[]{{"share/mine", "x", "also holds share/mine"},
              {"share/tamsel/Info.plist", info("149", keys.publicKey), "another version by now"}};
    for (const auto& [file, bytes, error] : cases) {
        SPUUserDriver::ChoiceReply answer;
        listener.askedToInstall = [&](const SPUUserDriver::ChoiceReply& reply) { answer = reply; };
        updater->checkForUpdates();
        waitFor([&] { return bool(answer); });
        put(file, bytes);
        answer(SPUUserUpdateChoice::install);
        EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr(error));
        EXPECT_EQ(application.terminations, 0);
        QFile::remove(copy + "/share/mine");
    }
}

TEST_F(UpdateSessionTest, ABrokenEntryHidesNoOther) {
    const AppcastEntry whole = offered.entries[0];
    QList<AppcastEntry> entries(7, whole);
    for (int i = 0; i < 6; ++i)
        entries[i].version = QString::number(160 + i);
    entries[0].url = QUrl("http://example.org/a");
    entries[1].length = 0;
    entries[2].length = std::uint64_t{1} << 40;
    entries[3].edSignature = "c2ln";
    entries[4].sha256.clear();
    entries[5].version = "160\u202e1";
    offer(entries);
    listener.download = SPUUserUpdateChoice::dismiss;
    EXPECT_EQ(check().value(1), "found 1.5 150");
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
    const auto toTell = [this] { return defaults.dataForKey(failedUpdateKey)->value_or("none"); };
    EXPECT_EQ(toTell(), "Version 150 did not start. The version before it is back.");
    EXPECT_TRUE(updater->canCheckForUpdates());
    waitFor([this] {
        return listener.heard.size() == 3 && !QDir(folder.path()).exists(".tamsel.update-left");
    });
    EXPECT_EQ(listener.take(), (QStringList{"show error", "abort 4004", "end 4004"}));
    EXPECT_EQ(listener.error, "Version 150 did not start. The version before it is back.");
    expectUntouched();
    make();
    EXPECT_NE(toTell(), "") << "it was not read yet";
    RelaunchOrder arrived;
    arrived.reportTo = 99;
    make(arrived);
    EXPECT_EQ(toTell(), "");
    listener.take();
    put("share/tamsel/Info.plist", info("142", "bm8ga2V5"));
    make();
    EXPECT_EQ(check(), (QStringList{"show error", "abort 1", "end 1"}));
    EXPECT_THAT(listener.error.toStdString(), testing::HasSubstr("not an Ed25519 key"));
}

} // namespace tamsel
