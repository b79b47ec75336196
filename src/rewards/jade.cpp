#include "rewards/jade.h"

#include "rewards/context.h"
#include "core/numeric.h"
#include "platform/clock.h"
#include "rewards/treasure.h"
#include "widgets/sprite_sheet.h"
#include "window/main_form.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace rewards {

namespace {

constexpr int32_t kJadeAnimation = 803; // 4 x 4 frames
constexpr int32_t kJadeDigits = 804;    // 1 x 10 frames: digit k in frame k
constexpr int32_t kJadeFrame = 805;     // one frame
constexpr int kDigitWidth = 22;
constexpr int kDigitHeight = 29;
// Counts in jadetask.xml beyond this are taken as this.
constexpr int kMostJadeEntries = std::numeric_limits<int16_t>::max();

// Where a control of the jade display lies, in pixels of the table.
void Place(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                   static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
}

int32_t Int32Of(const QString& text)
{
    const double v = std::trunc(core::LeadingNumber(text));
    return static_cast<int32_t>(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

// The value of attribute `name`, null when the element has none; of
// repeated names the last counts.
QString AttributeOf(const QXmlStreamAttributes& attributes, QLatin1String name)
{
    QString value;
    for (const QXmlStreamAttribute& a : attributes)
        if (a.qualifiedName() == name)
            value = a.value().toString();
    return value;
}

int CountOf(const QXmlStreamAttributes& attributes)
{
    return std::clamp(Int32Of(AttributeOf(attributes, QLatin1String("n"))), 0, kMostJadeEntries);
}

// The entry number of a child named `prefix` followed by a number from 1
// to `count` written as digits without a leading zero (lvl1, task_12); 0
// for any other name.
int EntryOf(QStringView name, QLatin1String prefix, int count)
{
    if (!name.startsWith(prefix))
        return 0;
    const QStringView digits = name.mid(prefix.size());
    if (digits.isEmpty() || digits.size() > 5 || digits.front() == QLatin1Char('0'))
        return 0;
    int n = 0;
    for (const QChar ch : digits) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return 0;
        n = n * 10 + (ch.unicode() - '0');
    }
    return n <= count ? n : 0;
}

void ReadLevel(const QXmlStreamAttributes& attributes, int i, RewardsState::JadeLevel& e)
{
    e.level = static_cast<uint8_t>(std::min(i, 255));
    e.color = Int32Of(AttributeOf(attributes, QLatin1String("color")));
    e.mutiple = static_cast<uint8_t>(std::clamp(Int32Of(AttributeOf(attributes, QLatin1String("mutiple"))), 0, 255));
}

void ReadTask(const QXmlStreamAttributes& attributes, RewardsState::JadeTask& e)
{
    e.id = Int32Of(AttributeOf(attributes, QLatin1String("id")));
    e.des = AttributeOf(attributes, QLatin1String("des"));
    e.des2 = AttributeOf(attributes, QLatin1String("des2"));
    const QString prize = AttributeOf(attributes, QLatin1String("prize"));
    const QStringList items = prize.isEmpty() ? QStringList{} : prize.split(QLatin1Char(';'));
    for (const QString& item : items) {
        // An item without ":" is a kind with the amount 0.
        const QStringList parts = item.split(QLatin1Char(':'));
        e.prizeKinds.push_back(Int32Of(parts.value(0)));
        e.prizeAmounts.push_back(Int32Of(parts.value(1)));
    }
    e.prizeCount = static_cast<int16_t>(std::min<qsizetype>(items.size(), kMostJadeEntries));
}

// Reads the document: of the root's children the first <rank> gives the
// levels and the first <task> the tasks, each by its count n; of their
// children the first lvlK (task_K) fills entry K, for K from 1 to n.
// Other elements, and anything deeper, are passed over. False when the
// file is not a well-formed document with at most one document type
// declaration, before its root.
bool ReadJadeDocument(QIODevice& file, std::vector<RewardsState::JadeLevel>& levels,
                      std::vector<RewardsState::JadeTask>& tasks)
{
    QXmlStreamReader reader(&file);
    reader.setNamespaceProcessing(false);
    enum class Section { None, Rank, Task };
    Section section = Section::None;
    bool rankSeen = false;
    bool taskSeen = false;
    bool rootSeen = false;
    bool dtdSeen = false;
    int depth = 0;
    int count = 0;
    std::vector<bool> filled;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (--depth == 1)
                section = Section::None;
            continue;
        }
        // One document type declaration, before the root.
        if (token == QXmlStreamReader::DTD) {
            if (dtdSeen || rootSeen)
                return false;
            dtdSeen = true;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        rootSeen = true;
        const QStringView name = reader.qualifiedName();
        if (depth == 2) {
            section = Section::None;
            if (name == QLatin1String("rank") && !rankSeen) {
                rankSeen = true;
                section = Section::Rank;
                count = CountOf(reader.attributes());
                levels.resize(static_cast<std::size_t>(count) + 1);
            } else if (name == QLatin1String("task") && !taskSeen) {
                taskSeen = true;
                section = Section::Task;
                count = CountOf(reader.attributes());
                tasks.resize(static_cast<std::size_t>(count) + 1);
            }
            if (section != Section::None)
                filled.assign(static_cast<std::size_t>(count) + 1, false);
        } else if (depth == 3 && section != Section::None) {
            const int i = EntryOf(name, section == Section::Rank ? QLatin1String("lvl") : QLatin1String("task_"), count);
            if (i == 0 || filled[static_cast<std::size_t>(i)])
                continue;
            filled[static_cast<std::size_t>(i)] = true;
            if (section == Section::Rank)
                ReadLevel(reader.attributes(), i, levels[static_cast<std::size_t>(i)]);
            else
                ReadTask(reader.attributes(), tasks[static_cast<std::size_t>(i)]);
        }
    }
    return !reader.hasError() && rootSeen;
}

// The value of a digit character; any other character counts 0.
int DigitOf(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9') ? ch.unicode() - '0' : 0; }

widgets::Apng* NewDigit(Context& c)
{
    auto* digit = new widgets::Apng(c.MainForm->pic1, QStringLiteral("APNG_JadeNum"));
    digit->LoadAnimation(kJadeDigits, 0, 0, 1, 10);
    digit->Pause();
    digit->hide();
    return digit;
}

void RemoveExtraDigits(RewardsState& r)
{
    while (r.APNG_JadeNum.size() > 1) {
        delete r.APNG_JadeNum.back();
        r.APNG_JadeNum.pop_back();
    }
}

} // namespace

void HideJadeTask(Context& c) { c.MainForm->Pic_Jadetask->hide(); }

bool LoadJadeTaskXml(Context& c)
{
    RewardsState& r = c.rewards;
    r.JadeLevels.assign(1, RewardsState::JadeLevel{});
    r.JadeTasks.assign(1, RewardsState::JadeTask{});
    QFile file(QDir(c.core.AppPath).filePath(QStringLiteral("jadetask.xml")));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    // Read in one pass; the tables take what was read only when the whole
    // file is a well-formed document.
    std::vector<RewardsState::JadeLevel> levels(1);
    std::vector<RewardsState::JadeTask> tasks(1);
    if (!ReadJadeDocument(file, levels, tasks))
        return false;
    r.JadeLevels = std::move(levels);
    r.JadeTasks = std::move(tasks);
    return true;
}

void InitJadeTask(Context& c)
{
    RewardsState& r = c.rewards;
    window::MainForm& f = *c.MainForm;
    const double sx = c.game.ScaleX;
    const double sy = c.game.ScaleY;
    r.JadeShowTick = 0;
    r.JadeRewardActive = 0;
    LoadJadeTaskXml(c);

    f.Pic_Jadetask->setGeometry(static_cast<int>(std::lround(680 * sx)), static_cast<int>(std::lround(88 * sy)), 200, 70);
    f.Pic_Jadetask->show();

    if (!r.APNG_Jadefinish) {
        r.APNG_Jadefinish = new widgets::Apng(f.pic1, QStringLiteral("APNG_Jadefinish"));
        r.APNG_JadeKuang = new widgets::Apng(f.pic1, QStringLiteral("APNG_JadeKuang"));
        r.APNG_JadeNum.push_back(NewDigit(c));
    }
    RemoveExtraDigits(r);

    const double finishLeft = 340 * sx;
    const double finishTop = 171 * sy;
    const double finishSize = 350 * sy;
    // The animation's large sheet is read when the display is first shown,
    // which keeps it out of the program's start.
    widgets::Apng& finish = *r.APNG_Jadefinish;
    finish.Pause();
    finish.hide();
    Place(&finish, finishLeft, finishTop, finishSize, finishSize);
    finish.raise();

    const double frameLeft = finishLeft - 30 * sx;
    const double frameTop = finishTop + finishSize - 50 * sx;
    widgets::Apng& frame = *r.APNG_JadeKuang;
    frame.LoadAnimation(kJadeFrame, 0, 0, 1, 1);
    frame.Pause();
    frame.hide();
    Place(&frame, frameLeft, frameTop, 418, 86);
    frame.lower();
    frame.Start(-1, 100);

    widgets::Apng& digit = *r.APNG_JadeNum.front();
    digit.Pause();
    digit.hide();
    Place(&digit, frameLeft + 134 * sx, frameTop + 30 * sx, kDigitWidth, kDigitHeight);
    digit.raise();

    HideJadeTask(c);
    c.results.ScorePending = 0;
    r.LotteryPending = 0;
    r.JadeShowing = 0;
}

void ShowJadeReward(Context& c)
{
    RewardsState& r = c.rewards;
    if (!r.APNG_Jadefinish)
        InitJadeTask(c);
    const double sx = c.game.ScaleX;
    widgets::Apng& finish = *r.APNG_Jadefinish;
    widgets::Apng& frame = *r.APNG_JadeKuang;
    if (finish.CountX() == 0)
        finish.LoadAnimation(kJadeAnimation, 0, 0, 4, 4);
    finish.Start(-1, 200);
    finish.show();
    finish.raise();
    frame.show();
    frame.raise();

    const QString& text = r.JadeRewardText;
    const auto L = static_cast<int>(text.size());
    RemoveExtraDigits(r);
    for (int j = 1; j < L; ++j)
        r.APNG_JadeNum.push_back(NewDigit(c));

    // The digits stand centred on the frame by their number.
    const auto xOf = [L](int j) {
        switch (L) {
        case 1: return 190;
        case 2: return 180 + 20 * j;
        case 3: return 170 + 20 * j;
        case 4: return 160 + 20 * j;
        default: return 140 + 16 * j;
        }
    };
    const double frameLeft = frame.x();
    const double frameTop = frame.y();
    for (int j = 0; j < static_cast<int>(r.APNG_JadeNum.size()); ++j) {
        widgets::Apng& digit = *r.APNG_JadeNum[static_cast<std::size_t>(j)];
        digit.Pause();
        digit.hide();
        Place(&digit, frameLeft + xOf(j) * sx, frameTop + 30 * sx, kDigitWidth, kDigitHeight);
    }
    for (int j = 0; j < L; ++j) {
        widgets::Apng& digit = *r.APNG_JadeNum[static_cast<std::size_t>(j)];
        digit.Pause(DigitOf(text.at(j)));
        digit.show();
        digit.raise();
    }
    r.JadeShowTick = c.plat.clock.timeGetTime();
    r.JadeRewardActive = -1;
    r.JadeShowing = -1;
}

void ExitPropPlugin(Context& c, int16_t flag, state::PluginFailure onFailure)
{
    RewardsState& r = c.rewards;
    if (r.PropPluginState < 1)
        return;
    r.Call([flag](platform::PropPlugin& plugin) { plugin.InitExit(flag); }, onFailure);
    // A plug-in that failed in its exit stays stopped for good.
    if (!r.Failed())
        r.PropPluginState = 0;
    PutAwayPropControls(c);
}

void StopTreasureRoundSteps(Context& c)
{
    RewardsState& r = c.rewards;
    c.MainForm->TimerProp->SetEnabled(false);
    r.TreasureCountdownOn = 0;
    r.PropTimerOn = 0;
    r.TreasureRoundOn = 0;
    ++r.PropRoundSerial;
}

void PutAwayPropControls(Context& c)
{
    window::MainForm& f = *c.MainForm;
    c.rewards.PropPluginReady = 0;
    // A hand's sheet that waited on the plug-in comes now: the round ends
    // with the plug-in.
    ShowDueHandResult(c, RoundEnd::CutShort);
    StopTreasureRoundSteps(c);
    // The boxes made at run time go; the object stays for a later start.
    for (int i = 1; i < f.ImgProp.Count(); ++i)
        f.ImgProp.Unload(i);
    f.ImgProp[0].SetVisible(false);
    f.ImgProp[0].Enabled = false;
    f.LbProp.SetCaption(QString());
    f.LbProp.SetVisible(false);
}

} // namespace rewards
