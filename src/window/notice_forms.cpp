/*
 * Builds two small dialog windows: a 348 x 63 notice with a fixed message and a close picture, and
 * a 337 x 534 rules window. A click anywhere on the notice hides it and clears ZhahuShown. Loading
 * the rules window reads rule.ini from the application path and decodes it as GBK byte pairs, and
 * ShowRules then centres the window over the table window. WireNoticeForms registers these
 * handlers through OnMade, so they are attached whenever each form is created.
 */
#include "window/notice_forms.h"

#include "window/pictures.h"

#include "window/context.h"
#include "platform/gbk.h"
#include "window/main_form.h"

#include <QFile>
#include <QFileInfo>

namespace window {

namespace {

constexpr int32_t kYellow = 0x00FFFF;  // 0x00BBGGRR
constexpr int32_t kDarkRed = 0x000080;
constexpr char16_t kReplacement = 0xFFFD;

// A GBK pair needs a lead byte from 0x81 to 0xFE and a trail byte from 0x40 to 0xFE, excluding
// 0x7F.
bool IsLead(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
bool IsTrail(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

} // namespace

ZhahuForm::ZhahuForm(QWidget* owner) : DialogWindow(QStringLiteral("frmZhahu"), owner, 348, 63, kZhahuBackground)
{
    Add(&Label1);
    Add(&Image1);
    Label1.Move(76, 24, 204, 16);
    Label1.ForeColor = kYellow;
    Label1.SetCaption(QStringLiteral("当前番数不够！不能胡牌！"));
    Image1.Stretch = true;
    Image1.Move(332, 0, 16, 16);
    Image1.SetPicture(LoadGifPicture(kZhahuClose, QStringLiteral("GIF")));
}

RuleForm::RuleForm(QWidget* owner) : DialogWindow(QStringLiteral("FrmRule"), owner, 337, 534, kRuleBackground)
{
    Add(&Label1);
    Add(&LblInfo);
    Label1.ForeColor = kDarkRed;
    Label1.FontBold = true;
    Label1.FontSize = 12;
    Label1.Move(139, 32, 120, 22);
    Label1.SetCaption(QStringLiteral("规则"));
    LblInfo.Move(16, 64, 305, 457);
}

void frmZhahu_Click(Context& c)
{
    c.frmZhahu.HideIfMade();
    c.game.ZhahuShown = 0;
}

QString DecodeRuleText(const QByteArray& bytes)
{
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString text;
    text.reserve(n);
    qsizetype i = 0;
    while (i < n) {
        const uint8_t lead = b[i];
        if (lead < 0x80) {
            text += QChar(lead);
            ++i;
        } else if (!IsLead(lead) || i + 1 >= n || !IsTrail(b[i + 1])) {
            text += QChar(kReplacement);
            ++i;
        } else {
            const QString pair = platform::gbk::Decode(b + i, 2);
            // A pair that does not decode to exactly one character, or decodes to "?", becomes a
            // single U+FFFD.
            text += pair.size() == 1 && pair != QStringLiteral("?") ? pair : QString(QChar(kReplacement));
            i += 2;
        }
    }
    return text;
}

QString RuleFilePath(const Context& c) { return c.core.AppPath + QStringLiteral("/rule.ini"); }

void FrmRule_Form_Load(Context& c)
{
    RuleForm& f = *c.FrmRule;
    f.LblInfo.SetCaption(QString());
    const QString path = RuleFilePath(c);
    // With no rule file, the body stays empty and the title keeps its default caption.
    if (!QFileInfo(path).isFile())
        return;
    f.Label1.SetCaption(QStringLiteral("Kavelin规则"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    f.LblInfo.SetCaption(DecodeRuleText(file.readAll()));
}

void ShowRules(Context& c)
{
    RuleForm& f = *c.FrmRule;
    f.Load();
    f.Hide();
    f.Show();
    // Centred over the table window, in pixels.
    const QRect main = c.MainForm->frameGeometry();
    // For example, a 1024-wide frame at left 100 and a 337-wide form give x = 100 + (1024 - 337) /
    // 2 = 100 + 343 = 443, since integer division drops the half.
    f.move(main.left() + (main.width() - f.width()) / 2, main.top() + (main.height() - f.height()) / 2);
}

void WireNoticeForms(Context& c)
{
    c.frmZhahu.OnMade([&c](ZhahuForm& zhahu) {
        zhahu.FormClick = [&c] { frmZhahu_Click(c); };
        zhahu.Label1.Click = [&c] { frmZhahu_Click(c); };
        zhahu.Image1.Click = [&c] { frmZhahu_Click(c); };
    });
    c.FrmRule.OnMade([&c](RuleForm& rule) {
        rule.FormLoad = [&c] { FrmRule_Form_Load(c); };
        rule.FormClick = [&c] { c.FrmRule.HideIfMade(); };
        rule.LblInfo.Click = [&c] { c.FrmRule.HideIfMade(); };
    });
}

} // namespace window
