// The card pictures shared between the window thread and the worker: each kind is decoded once,
// by whichever thread comes to it first, and the worker decodes nothing before it is released.
#include "startup/card_pictures.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace taviro;

// Every picture decoded, as its "loaded" line says, from whichever thread.
QMutex g_mutex;
// Shared by the logging threads and the test thread, so access while a worker may run goes through
// g_mutex.
QStringList g_decoded;

// Runs on whichever thread logs, hence the lock. While installed it replaces the previous handler,
// so messages of other categories are dropped.
void Record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("taviro.pictures")) {
        const QMutexLocker lock(&g_mutex);
        g_decoded << message;
    }
}

class CardPicturesTest : public ::testing::Test {
protected:
    // The list is global and would carry over from the test before. It is cleared without the lock
    // because no worker has started yet.
    void SetUp() override {
        g_decoded.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("taviro.pictures.info=true"));
        previous_ = qInstallMessageHandler(Record);
    }
    void TearDown() override {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    // Returns a copy made under the lock, so the caller can read it while a worker is still
    // logging.
    static QStringList Decoded() {
        const QMutexLocker lock(&g_mutex);
        return g_decoded;
    }
    const QString folder_ = QCoreApplication::applicationDirPath() + QStringLiteral("/img");
    QtMessageHandler previous_ = nullptr;
};

TEST_F(CardPicturesTest, TheWorkerWaitsForTheReleaseAndEachKindIsDecodedOnce) {
    CardPictures pictures(folder_, 1.0);
    std::thread worker([&] { pictures.DecodeRest(); });
    ASSERT_NE(pictures.Take(3), nullptr) << "img beside the test lacks " << KindImages[3];
    // Compares pointers: a repeated call must hand out the same picture, not an equal one.
    EXPECT_EQ(pictures.Take(3), pictures.Take(3));
    // Time for a worker that ignored the wait to show itself; the one line expected comes from
    // Take(3) above.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Decoded().size(), 1) << Decoded().join(QLatin1Char('\n')).toStdString();

    pictures.ReleaseRest();
    for (int16_t kind = 1; kind <= KindCount; ++kind) {
        EXPECT_NE(pictures.Take(kind), nullptr) << kind;
    }
    // Joined before counting, so that no line is still to come. Kind 3, decoded before the
    // release, must not appear twice, or the total would exceed KindCount.
    worker.join();
    EXPECT_EQ(Decoded().size(), KindCount) << Decoded().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CardPicturesTest, AHelperDecodingAheadSharesTheKindsWithTheCaller) {
    CardPictures pictures(folder_, 1.0);
    const std::vector<int16_t> kinds{2, 5, 7, 9};
    pictures.DecodeAhead(kinds);
    for (const int16_t kind : kinds) {
        EXPECT_NE(pictures.Take(kind), nullptr) << kind;
    }
    // One line for each of the four kinds, whichever thread decoded it; a kind decoded by both
    // would make five.
    EXPECT_EQ(Decoded().size(), 4) << Decoded().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CardPicturesTest, AnAbandonedWorkerDecodesNothingAndAMissingFileGivesNoPicture) {
    CardPictures pictures(QStringLiteral("/nonexistent-folder"), 1.0);
    std::thread worker([&] { pictures.DecodeRest(); });
    // The worker has to return from DecodeRest even when abandoned, or the join below would never
    // end.
    pictures.ReleaseRest(/*abandon=*/true);
    worker.join();
    EXPECT_TRUE(Decoded().isEmpty());
    EXPECT_EQ(pictures.Take(1), nullptr);
    // Kinds run from 1 to KindCount; 0 and KindCount + 1 lie just outside either end.
    EXPECT_EQ(pictures.Take(0), nullptr);
    EXPECT_EQ(pictures.Take(KindCount + 1), nullptr);
}

}  // namespace
