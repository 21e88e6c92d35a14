// The real table window with a seeded game, driven by clicks on its controls.
#include "alphaimage/alphaimage.h"
#include "table_driver.h"
#include "window/controls.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <limits>

namespace taviro::testing {
namespace {

QPoint Pos(const QWidget* w) { return w->pos(); }

// Index of a control in its parent's stacking order (back to front).
qsizetype StackIndex(const QWidget* w) {
    return w->parentWidget()->children().indexOf(const_cast<QWidget*>(w));
}

TEST(TableStart, FirstRedrawShowsTheNewGame) {
    TableDriver t(1);
    Form1& form = t.Form();
    EXPECT_EQ(form.windowTitle(), "Taviro Solitaire");
    EXPECT_EQ(form.size(), QSize(978, 614));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(t.Find<QLabel>("lbCtotal")->text(), "95");
    EXPECT_EQ(t.Find<QLabel>("LBScore")->text(), "Баллы: 0");
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        auto* label = t.Find<QLabel>("LBCard", k);
        const int16_t kind = KindInSlot(t.State(), static_cast<int16_t>(k));
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->geometry(), QRect(16 + 130 * (k - 1), 364, 120, 180));
        EXPECT_EQ(label->text().toStdString(), KindNames[static_cast<size_t>(kind)]);
        EXPECT_EQ(label->frameShape(), QFrame::Box);
        const uint32_t bgr = ClanColors[static_cast<size_t>(
            t.State()
                .Cards[static_cast<size_t>(HandSlots(t.State(), static_cast<int16_t>(k)))]
                .Clan)];
        EXPECT_EQ(label->palette().color(QPalette::Window),
                  QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF));
        auto* picture = t.Find("aiCard", k);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(Pos(picture), QPoint(26 + 130 * (k - 1), 384));
        EXPECT_GT(StackIndex(picture), StackIndex(label));
        EXPECT_FALSE(t.Find("LBPlay", k)->isVisible());
        EXPECT_FALSE(t.Find("aiPlay", k)->isVisible());
    }
    // Emblems: four columns 99 pixels apart, three banners 25 pixels apart, lowest in front.
    for (int e = 1; e <= 12; ++e) {
        SCOPED_TRACE(e);
        auto* emblem = t.Find("Iclan", e);
        EXPECT_TRUE(emblem->isVisible());
        EXPECT_EQ(emblem->geometry(),
                  QRect(224 + 99 * ((e - 1) / 3), 8 + 25 * ((e - 1) % 3), 74, 100));
        if ((e - 1) % 3 > 0) {
            EXPECT_GT(StackIndex(emblem), StackIndex(t.Find("Iclan", e - 1)));
        }
    }
    EXPECT_FALSE(t.Find<QPushButton>("CMD_Draw")->isEnabled());
    EXPECT_TRUE(t.Find<QPushButton>("CMD_Draw")->isVisible());
    EXPECT_TRUE(t.Find<QPushButton>("CMDDeclineALL")->isEnabled());
    EXPECT_TRUE(t.Find<QPushButton>("CMDDeclinePLUS")->isEnabled());
    for (const char* hidden : {"CMDActive", "CMDDecline", "CMDNinja", "CMDEnemy", "CMDRaid5"}) {
        EXPECT_FALSE(t.Find(hidden)->isVisible()) << hidden;
    }
    // Templates, the unused look-ahead element and the picture store never show.
    for (const char* array :
         {"LBCard", "aiCard", "LBPlay", "aiPlay", "LBDeck", "aiDeck", "Iclan"}) {
        EXPECT_FALSE(t.Find(array, 0)->isVisible()) << array;
    }
    for (int i = 0; i <= 10; ++i) {
        EXPECT_FALSE(t.Find("aiRes", i)->isVisible()) << i;
    }
    EXPECT_FALSE(t.Find("LBDeck", 5)->isVisible());
    EXPECT_FALSE(t.Find("aiDeck", 5)->isVisible());
}

// The game's start installs the image widget's catalogue: a refusal of the widget reads in Russian
// like every other text of the game.
TEST(TableStart, TheImageWidgetSpeaksRussian) {
    AlphaImage image;
    image.SetOpacity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(image.LastError(), "Недопустимое значение свойства Opacity");
}

TEST(TableStart, TheArtIsBuiltIntoTheProgram) {
    TableDriver t(1);
    // The deck shows the card back, every emblem its banner.
    EXPECT_FALSE(t.Find<QLabel>("Image1")->pixmap().isNull());
    for (int e = 1; e <= 12; ++e) {
        EXPECT_FALSE(t.Find<QLabel>("Iclan", e)->pixmap().isNull()) << e;
    }
    // The table art covers the window: a spot without controls is not the plain background.
    const QImage table = t.Form().grab().toImage();
    EXPECT_NE(table.pixelColor(400, 600), QColor(229, 220, 198));
    EXPECT_NE(table.pixelColor(700, 250), QColor(229, 220, 198));
}

TEST(TableStart, OnAOneToOneScreenTheArtIsThe1xFilesPixelForPixel) {
    TableDriver t(1);
    ASSERT_EQ(t.Form().devicePixelRatioF(), 1.0);
    const QImage window = t.Form().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage art = QImage(QStringLiteral(":/table.jpg")).convertToFormat(QImage::Format_RGB32);
    for (const QRect free : {QRect(300, 200, 40, 40), QRect(640, 250, 30, 30)}) {
        EXPECT_EQ(window.copy(free), art.copy(free)) << free.x() << "," << free.y();
    }
    const QPixmap back = t.Find<QLabel>("Image1")->pixmap();
    EXPECT_EQ(back.size(), QSize(130, 171));
    EXPECT_EQ(back.devicePixelRatio(), 1.0);
    const QImage strip =
        QImage(QStringLiteral(":/clans.bmp")).convertToFormat(QImage::Format_RGB32);
    for (int e = 1; e <= 12; ++e) {
        const QImage cell = t.Find<QLabel>("Iclan", e)->pixmap().toImage();
        EXPECT_EQ(cell.convertToFormat(QImage::Format_RGB32),
                  strip.copy(74 * ((e - 1) / 3), 0, 74, 100))
            << e;
    }
}

TEST(TableStart, EveryButtonAndTheDeckExplainThemselves) {
    TableDriver t(1);
    for (const char* name : {"CMD_Draw", "CMDDeclineALL", "CMDDeclinePLUS", "CMDActive",
                             "CMDDecline", "CMDNinja", "CMDEnemy", "CMDRaid5", "Image1"}) {
        const QString tip = t.Find(name)->toolTip();
        EXPECT_FALSE(tip.isEmpty()) << name;
        // Russian words, not a repeat of the cryptic caption.
        EXPECT_TRUE(tip.contains(QRegularExpression(QStringLiteral("[а-яё]{4,}")))) << name;
    }
}

// Every action of the rules has a control on the table that makes it, and every control of the
// rows exists under its name.
TEST(TableStart, EveryActionHasItsControl) {
    TableDriver t(1);
    for (std::size_t op = 0; op < OperationCount; ++op) {
        const auto operation = static_cast<Operation>(op);
        const Action action{operation, static_cast<int16_t>(TakesSlot(operation) ? 1 : 0)};
        EXPECT_FALSE(ControlsFor(action).empty()) << Describe(action);
    }
    for (const RowControl& c : RowControls()) {
        EXPECT_NE(t.Find(c.name), nullptr) << c.name.toStdString();
    }
}

TEST(TableStart, CardPicturesAreSharedFromTheStore) {
    TableDriver t(1);
    for (int k = 1; k <= 5; ++k) {
        const int16_t kind = KindInSlot(t.State(), static_cast<int16_t>(k));
        const PictureRef stored = t.Find<AlphaImage>("aiRes", kind)->Picture();
        ASSERT_NE(stored, nullptr) << "img folder beside the test lacks " << KindImages[kind];
        EXPECT_EQ(t.Find<AlphaImage>("aiCard", k)->Picture(), stored) << k;
    }
}

// The first deal decodes what it shows; the other kinds' stores are filled once the window has
// painted, and a kind met before that (a window never painted) is filled when first shown.
TEST(TableStart, EveryKindGetsItsPictureWhenShownOrAfterTheFirstPaint) {
    TableDriver t(1);
    t.Form().grab();
    QCoreApplication::processEvents();
    for (int i = 1; i <= 10; ++i) {
        EXPECT_NE(t.Find<AlphaImage>("aiRes", i)->Picture(), nullptr) << i;
    }

    // Never shown: the hand is dealt every kind in turn.
    FastRandom random(1);
    Form1 unpainted(random);
    for (const int16_t first : {int16_t{1}, int16_t{6}}) {
        GameState s = unpainted.State();
        for (int16_t k = 1; k <= HandSize; ++k) {
            s.Cards[static_cast<size_t>(HandSlots(s, k))].Kind =
                static_cast<int16_t>(first + k - 1);
        }
        unpainted.RestoreStateForBench(s);
        for (int16_t k = 1; k <= HandSize; ++k) {
            const auto* store = unpainted.findChild<AlphaImage*>(
                QStringLiteral("aiRes(%1)").arg(first + k - 1), Qt::FindDirectChildrenOnly);
            const auto* card = unpainted.findChild<AlphaImage*>(QStringLiteral("aiCard(%1)").arg(k),
                                                                Qt::FindDirectChildrenOnly);
            EXPECT_NE(store->Picture(), nullptr) << first + k - 1;
            EXPECT_EQ(card->Picture(), store->Picture()) << first + k - 1;
        }
    }
}

TEST(TableStart, MissingOrBrokenPicturesLeaveLabelsAlone) {
    QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("soldier.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    MessageBoxCloser closer;  // a message at start-up would be a fault
    TableDriver t(1, folder.path());
    QTest::qWait(30);
    EXPECT_FALSE(closer.seen);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(t.Find<AlphaImage>("aiRes", i)->Picture(), nullptr) << i;
    }
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(t.Find("LBCard", k)->isVisible());
        EXPECT_FALSE(t.Find<QLabel>("LBCard", k)->text().isEmpty());
    }
    // Still playable.
    ASSERT_TRUE(t.PlayAnyCard());
    EXPECT_EQ(t.State().PlayTop, 2);
}

TEST(TableClicks, SelectionRaisesTheCardAndPlacesItsButtons) {
    // A first hand with a look-ahead card and a card that cannot open it.
    const uint64_t seed = FindSeed([](const GameState& s) {
        bool opener = false;
        bool plain = false;
        for (int16_t k = 2; k <= 5; ++k) {
            opener = opener || OpensLookAhead(KindInSlot(s, k));
            plain = plain || KindInSlot(s, k) == Soldier || KindInSlot(s, k) == Cavalry;
        }
        return opener && plain;
    });
    ASSERT_NE(seed, 0u);
    TableDriver t(seed);
    for (int16_t k = 1; k <= 5; ++k) {
        const int16_t kind = KindInSlot(t.State(), k);
        if (kind > Fleet) {
            continue;
        }
        SCOPED_TRACE(::testing::Message() << "slot " << k << " kind " << kind);
        t.Click("LBCard", k);
        ASSERT_EQ(t.State().SelectedSlot, k);
        const int L = 16 + 130 * (k - 1);
        for (int16_t j = 1; j <= 5; ++j) {
            EXPECT_EQ(t.Find("LBCard", j)->y(), j == k ? 354 : 364) << j;
            EXPECT_EQ(t.Find("aiCard", j)->y(), j == k ? 370 : 384) << j;
        }
        EXPECT_EQ(Pos(t.Find("CMDActive")), QPoint(L, 560));
        EXPECT_EQ(Pos(t.Find("CMDDecline")), QPoint(L + 42, 560));
        EXPECT_EQ(Pos(t.Find("CMDNinja")), QPoint(L + 84, 560));
        EXPECT_TRUE(t.Find("CMDActive")->isVisible());
        EXPECT_TRUE(t.Find("CMDDecline")->isVisible());
        EXPECT_EQ(t.Find("CMDNinja")->isVisible(), OpensLookAhead(kind));
    }
}

TEST(TableClicks, LabelAndPictureOfASlotAreOneControl) {
    const uint64_t seed = FindSeed([](const GameState& s) { return KindInSlot(s, 3) <= Fleet; });
    ASSERT_NE(seed, 0u);
    const auto after = [seed](const char* array) {
        TableDriver t(seed);
        t.Click(array, 3);
        const GameState first = t.State();
        t.Click(array, 3);  // the second click on the selected card plays it
        return std::pair{first, t.State()};
    };
    const auto [labelSelect, labelPlay] = after("LBCard");
    const auto [pictureSelect, picturePlay] = after("aiCard");
    EXPECT_EQ(labelSelect.SelectedSlot, 3);
    EXPECT_EQ(pictureSelect.SelectedSlot, 3);
    EXPECT_EQ(labelPlay.PlayTop, 2);
    EXPECT_EQ(picturePlay.PlayTop, 2);
    EXPECT_EQ(labelPlay.DeckOrder, picturePlay.DeckOrder);
    EXPECT_EQ(labelPlay.Place, picturePlay.Place);
}

TEST(TableClicks, DeckTakesACardOnlyWhenADrawIsDue) {
    TableDriver t(5);
    const GameState before = t.State();
    t.Click(QStringLiteral("Image1"));  // PlayPending: nothing happens
    EXPECT_EQ(t.State(), before);

    // A Ronin or Assassin leaves the hand one card short: then the deck gives a card.
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) { return s.Turn == DrawPending; }));
    const int16_t drawPos = t.State().DrawPos;
    EXPECT_TRUE(t.Find<QPushButton>("CMD_Draw")->isEnabled());
    // The short hand shows its cards from the left; the slots after them are hidden.
    const int16_t cards = CalcCard(t.State());
    ASSERT_LT(cards, 5);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(t.Find("LBCard", k)->isVisible(), k <= cards) << k;
        EXPECT_EQ(t.Find("aiCard", k)->isVisible(), k <= cards) << k;
    }
    t.Click(QStringLiteral("Image1"));
    EXPECT_GT(t.State().DrawPos, drawPos);
}

TEST(TableClicks, PendingEventOffersItsButtons) {
    for (const bool raid : {true, false}) {
        SCOPED_TRACE(raid ? "raid" : "other event");
        TableDriver t(7);
        ASSERT_TRUE(t.PlayUntil([&](const GameState& s) {
            return s.Turn == EventPending &&
                   (s.Cards[static_cast<size_t>(s.DeckOrder[static_cast<size_t>(s.DrawPos)])]
                        .Kind == Raid) == raid;
        }));
        const GameState& s = t.State();
        const int16_t event =
            s.Cards[static_cast<size_t>(s.DeckOrder[static_cast<size_t>(s.DrawPos)])].Kind;
        const int16_t cards = CalcCard(s);
        const QWidget* last = t.Find("LBCard", cards);
        EXPECT_EQ(t.Find<QLabel>("LBCard", cards)->text().toStdString(),
                  KindNames[static_cast<size_t>(event)]);
        auto* enemy = t.Find<QPushButton>("CMDEnemy");
        auto* raid5 = t.Find<QPushButton>("CMDRaid5");
        EXPECT_TRUE(enemy->isVisible());
        EXPECT_EQ(enemy->text(), "Ход");
        EXPECT_EQ(Pos(enemy), QPoint(last->x(), 560));
        EXPECT_EQ(Pos(raid5), QPoint(last->x() + 62, 560));
        EXPECT_EQ(raid5->isVisible(), raid);
        EXPECT_EQ(raid5->text(), "Сброс 5 ");
        EXPECT_FALSE(t.Find("CMDActive")->isVisible());
        EXPECT_FALSE(t.Find<QPushButton>("CMDDeclineALL")->isEnabled());
        EXPECT_FALSE(t.Find<QPushButton>("CMD_Draw")->isEnabled());
    }
}

TEST(TableClicks, LookAheadRowFansOutShiftsAndReturns) {
    const uint64_t seed =
        FindSeed([](const GameState& s) { return OpensLookAhead(KindInSlot(s, 2)); });
    ASSERT_NE(seed, 0u);
    TableDriver t(seed);
    t.Click("aiCard", 2);
    auto* ninja = t.Find<QPushButton>("CMDNinja");
    ASSERT_TRUE(ninja->isVisible());
    EXPECT_EQ(ninja->text(), "4 ");
    t.Click(ninja);
    ASSERT_EQ(t.State().Turn, LookAhead);
    EXPECT_EQ(ninja->text(), "Х");
    EXPECT_TRUE(ninja->isVisible());
    EXPECT_EQ(Pos(ninja), QPoint(146 + 84, 560));  // stays where the selection put it

    const auto rowAt = [&](int i, int shift) {
        SCOPED_TRACE(i);
        const QWidget* label = t.Find("LBDeck", i);
        const QWidget* picture = t.Find("aiDeck", i);
        EXPECT_TRUE(label->isVisible());
        EXPECT_TRUE(picture->isVisible());
        EXPECT_EQ(label->geometry(), QRect(688 + 5 * i - shift, 8 + 50 * (i - 1), 120, 180));
        EXPECT_EQ(Pos(picture), QPoint(698 + 5 * i - shift, 28 + 50 * (i - 1)));
        const CardId card =
            t.State().DeckOrder[static_cast<size_t>(LookSlots(t.State(), static_cast<int16_t>(i)))];
        EXPECT_EQ(t.Find<QLabel>("LBDeck", i)->text().toStdString(),
                  KindNames[static_cast<size_t>(t.State().Cards[static_cast<size_t>(card)].Kind)]);
    };
    for (int i = 1; i <= 4; ++i) {
        rowAt(i, 0);
    }
    // Back to front: label 1, picture 1, label 2, ... picture 4.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_LT(StackIndex(t.Find("LBDeck", i)), StackIndex(t.Find("aiDeck", i)));
        if (i > 1) {
            EXPECT_LT(StackIndex(t.Find("aiDeck", i - 1)), StackIndex(t.Find("LBDeck", i)));
        }
    }
    EXPECT_FALSE(t.Find("LBDeck", 5)->isVisible());

    // The first pick moves the card 50 pixels left; picking another swaps and lays out again.
    const int16_t top = t.State().DrawPos;
    const CardId second = t.State().DeckOrder[static_cast<size_t>(top + 2)];
    const CardId fourth = t.State().DeckOrder[static_cast<size_t>(top + 4)];
    t.Click("LBDeck", 2);
    EXPECT_EQ(t.State().LookPick, 2);
    rowAt(2, 50);
    rowAt(1, 0);
    t.Click("aiDeck", 4);
    EXPECT_EQ(t.State().LookPick, 0);
    EXPECT_EQ(t.State().DeckOrder[static_cast<size_t>(top + 2)], fourth);
    EXPECT_EQ(t.State().DeckOrder[static_cast<size_t>(top + 4)], second);
    for (int i = 1; i <= 4; ++i) {
        rowAt(i, 0);
    }

    // Two redraws in a row give the same table.
    const auto snapshot = [&] {
        QList<std::tuple<QString, QRect, bool, QString>> controls;
        for (const QWidget* w :
             t.Form().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const auto* label = qobject_cast<const QLabel*>(w);
            const auto* button = qobject_cast<const QAbstractButton*>(w);
            controls.append({w->objectName(), w->geometry(), w->isVisible(),
                             label    ? label->text()
                             : button ? button->text()
                                      : QString()});
        }
        return std::pair{controls, t.Form().children()};
    };
    const auto once = snapshot();
    t.Form().ShowAll();
    EXPECT_EQ(snapshot(), once);

    // Closing with a picked, discardable card hides the row and restores the caption.
    ASSERT_TRUE(t.PlayUntil([](const GameState& s) { return s.Turn != LookAhead; }));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(t.Find("LBDeck", i)->isVisible());
        EXPECT_FALSE(t.Find("aiDeck", i)->isVisible());
    }
    EXPECT_EQ(ninja->text(), "4");
}

TEST(TableState, ADebugBuildStopsOnAClickThatLeavesTheStateInconsistent) {
#ifdef NDEBUG
    GTEST_SKIP() << "the release build leaves the check out";
#else
    // The window's event machinery runs threads; the child starts afresh rather than forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TableDriver t(5);
    GameState broken = t.State();
    broken.ClanGoals[1] = 7;
    t.Form().RestoreStateForBench(broken);
    // Even a click that the rules refuse (the deck in a play turn) is followed by the check.
    EXPECT_DEATH(t.Click(QStringLiteral("Image1")), "inconsistent after a click: ClanGoals");
#endif
}

TEST(TableLog, LinesAreAppendedAfterWhateverTheBoxHolds) {
    const uint64_t seed = FindSeed([](const GameState& s) { return KindInSlot(s, 1) <= Fleet; });
    TableDriver t(seed);
    auto* log = t.Find<QPlainTextEdit>("Text1");
    EXPECT_EQ(log->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(log->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(log->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(log->isReadOnly());
    log->setPlainText(QString());

    const int16_t kind = KindInSlot(t.State(), 1);
    ASSERT_LE(kind, Fleet);
    t.Click("LBCard", 1);
    t.Click(QStringLiteral("CMDActive"));
    const QString played =
        QStringLiteral(">Играет ") +
        QString::fromUtf8(KindNames[static_cast<size_t>(kind)].data(),
                          static_cast<qsizetype>(KindNames[static_cast<size_t>(kind)].size()));
    // Each line ends with its line break; the caret waits on the empty line after it.
    EXPECT_EQ(log->toPlainText(), played + "\n");
    EXPECT_TRUE(log->textCursor().atEnd());
    EXPECT_FALSE(log->textCursor().hasSelection());

    // Typed text stays, the next line follows it directly; blanks and empty texts are kept.
    log->moveCursor(QTextCursor::End);
    QTest::keyClicks(log, QStringLiteral("note"));
    t.Form().Log(" Сброс  ");
    t.Form().Log("");
    EXPECT_EQ(log->toPlainText(), played + "\nnote> Сброс  \n>\n");
    EXPECT_EQ(log->document()->blockCount(), 4);

    // A selection the player left inside the text goes: the caret ends after the new line.
    QTextCursor selection = log->textCursor();
    selection.setPosition(2);
    selection.setPosition(5, QTextCursor::KeepAnchor);
    log->setTextCursor(selection);
    t.Form().Log("x");
    EXPECT_TRUE(log->textCursor().atEnd());
    EXPECT_FALSE(log->textCursor().hasSelection());
    EXPECT_TRUE(log->toPlainText().endsWith(QStringLiteral(">\n>x\n")));
}

TEST(TableLog, NewestLineStaysInView) {
    TableDriver t(1);
    auto* log = t.Find<QPlainTextEdit>("Text1");
    for (int i = 0; i < 80; ++i) {
        t.Form().Log("Строка" + NumberText(i) + " достаточно длинная, чтобы перенестись");
    }
    QTest::qWait(10);
    const QRect caret = log->cursorRect();
    EXPECT_TRUE(log->viewport()->rect().contains(caret)) << caret.y();
    const QTextBlock last = log->document()->lastBlock().previous();
    EXPECT_TRUE(last.text().startsWith(QStringLiteral(">Строка 79")));
    EXPECT_GT(last.layout()->lineCount(), 1);  // wrapped, not cut
}

// Only the newest lines keep their shaped glyphs; lines further back give them up and must be
// laid out again, and look as they did, when the player scrolls back to them.
TEST(TableLog, ScrolledBackLinesLookAsWhenLaidOutAfresh) {
    TableDriver t(1);
    auto* log = t.Find<QPlainTextEdit>("Text1");
    for (int i = 0; i < 120; ++i) {
        t.Form().Log("Строка" + NumberText(i) + " достаточно длинная, чтобы перенестись");
    }
    for (const int line : {0, 60, log->verticalScrollBar()->maximum()}) {
        log->verticalScrollBar()->setValue(line);
        const QImage shown = log->viewport()->grab().toImage();
        QTextDocument* document = log->document();
        document->markContentsDirty(0, document->characterCount());
        log->verticalScrollBar()->setValue(line);
        const QImage afresh = log->viewport()->grab().toImage();
        EXPECT_EQ(shown, afresh) << "scrolled to line " << line;
    }
}

// What the screen shows of a widget. The window's own surface may be behind it: on X11 the box's
// scrolling moves pixels on the server.
QImage OnScreen(const QWidget& widget) {
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage();
}

// Short and wrapped lines, some empty; after typed text, a word that carries the typed one on.
std::string LogLine(int n, bool afterTyping) {
    if (afterTyping) {
        return "Длинноеслово";
    }
    if (n % 3 == 2) {
        return "";
    }
    return "Строка" + NumberText(n) + (n % 2 ? " и ещё одна, чтобы перенестись" : "");
}

// An append paints only the lines it changed and moves the others up: the box must show what a
// full repaint shows, while it fills, once it scrolls, and when a line brings it back from a
// player's scrolling.
TEST(TableLog, AppendedLinesShowWhatAFullRepaintShows) {
    TableDriver t(1);
    auto* log = t.Find<QPlainTextEdit>("Text1");
    log->setPlainText(QString());
    QCoreApplication::processEvents();
    struct Stage {
        const char* name;
        int lines;
        bool scrolledBack;
        const char* typed;  // by the player at the end, before the lines
    };
    int n = 0;
    for (const Stage& stage : {Stage{"filling", 2, false, ""}, Stage{"scrolling", 30, false, ""},
                               Stage{"back from line 0", 1, true, ""},
                               Stage{"after typed words", 1, false, "нота нота нота нота"}}) {
        if (stage.scrolledBack) {
            log->verticalScrollBar()->setValue(0);
            QCoreApplication::processEvents();
        }
        if (*stage.typed != 0) {
            log->moveCursor(QTextCursor::End);
            log->insertPlainText(QString::fromUtf8(stage.typed));
            QCoreApplication::processEvents();
        }
        for (int i = 0; i < stage.lines; ++i, ++n) {
            t.Form().Log(LogLine(n, *stage.typed != 0));
            QCoreApplication::processEvents();  // painted line by line, as in play
        }
        const QImage painted = OnScreen(*log->viewport());
        log->viewport()->repaint();
        EXPECT_EQ(painted, OnScreen(*log->viewport())) << stage.name;
    }
}

// Plays sensible moves in the application's event loop until the game ends and the program
// leaves the loop; the loop's exit code.
int PlayToTheEnd(TableDriver& t) {
    QTimer::singleShot(0, [&] {
        while (t.Step()) {
        }
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(99); });  // never hang the suite
    return QApplication::exec();
}

// A click's log lines go into the box together when the engine is done; the end box comes in the
// middle of the last click and must find them there. In this game the last click reshuffles
// before the deck runs out.
TEST(TableEnd, TheEndBoxComesOverTheWholeLog) {
    TableDriver t(2);
    MessageBoxCloser closer;
    ASSERT_EQ(PlayToTheEnd(t), 0);
    ASSERT_TRUE(closer.seen);
    const QString log = t.Find<QPlainTextEdit>("Text1")->toPlainText();
    EXPECT_TRUE(log.endsWith(QStringLiteral(">Перетасовка 50:Рейд\n")));
    EXPECT_EQ(closer.logUnderBox, log);
}

TEST(TableEnd, EndBoxThenTheProgramEnds) {
    TableDriver t(11);
    MessageBoxCloser closer;
    const int rc = PlayToTheEnd(t);

    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(t.Form().Ended());
    EXPECT_FALSE(t.Form().isVisible());
    ASSERT_TRUE(closer.seen);
    EXPECT_EQ(closer.title, "Конец игры");
    const int16_t score = Score(t.State());
    const char* const nouns[] = {" балл.\n", " балла.\n", " баллов.\n"};
    EXPECT_EQ(
        closer.text.toStdString(),
        "Вы набрали" + NumberText(score) + nouns[PluralForm(score)] + std::string(Verdict(score)));
    EXPECT_EQ(closer.buttons, 1);
    EXPECT_TRUE(closer.iconless);

    // Nothing reaches the engine after the end.
    const GameState last = t.State();
    t.Click(QStringLiteral("CMDDeclineALL"));
    t.Click(QStringLiteral("Image1"));
    t.Click("LBCard", 1);
    EXPECT_EQ(t.State(), last);
}

}  // namespace
}  // namespace taviro::testing
