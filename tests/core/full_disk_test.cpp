// The INI files of the data folder on a disk that is full: the hand archive
// and the default bets keep what they held, and the player is told once.
#include "chat/talk_form.h"
#include "results/hand_archive.h"
#include "results/result_forms.h"
#include "rewards/bets.h"
#include "support/full_file_system.h"
#include "support/test_client.h"
#include "window/main_form.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>

using testing_support::FullDisk;
using testing_support::RunOnFullDisk;
using testing_support::TestClient;

namespace {

// The whole contents of a file, or an empty array when it cannot be opened.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lines of a list that mention the text.
int Mentions(const platform::ListBox& list, const QString& text)
{
    // Each line counts once, however often the text appears in it.
    int n = 0;
    for (int i = 0; i < list.ListCount(); ++i)
        n += list.List(i).contains(text) ? 1 : 0;
    return n;
}

// One INI file saved first while the disk has room, then saved twice more with other data after
// the disk is filled.
struct SaveCase {
    const char* name;
    const char* file;
    // A save while the disk has room, then a different one that finds it full.
    std::function<void(Client&)> first;
    std::function<void(Client&)> again;
};
void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class FullDiskTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(FullDiskTest, KeepsTheFileAndTellsThePlayerOnce)
{
    const SaveCase& k = GetParam();
    RunOnFullDisk([&k](FullDisk& disk) {
        TestClient t;
        Client& c = t.client;
        c.core.DataPath = disk.Path();
        c.game.Players[0].Name = "alice";
        // The first save must leave a non-empty file and report nothing in the talk window.
        k.first(c);
        const QString path = disk.FilePath(QString::fromLatin1(k.file));
        const QByteArray before = FileBytes(path);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_EQ(Mentions(*c.Talk->Text1, QString::fromLatin1(k.file)), 0);

        disk.Fill();
        // Two failing saves, yet the player is told only once: one talk line naming the file and
        // one notice across both system message lists.
        k.again(c);
        k.again(c);
        disk.Free();
        EXPECT_EQ(FileBytes(path), before);
        // The file stays the only one in the folder, so a failed save leaves nothing else behind.
        EXPECT_EQ(disk.Files(), QStringList{QString::fromLatin1(k.file)});
        const QString told = QStringLiteral("文件") + QString::fromLatin1(k.file) +
                             QStringLiteral("未能保存(磁盘已满或不能写入)，原文件保持不变!");
        EXPECT_EQ(Mentions(*c.Talk->Text1, QString::fromLatin1(k.file)), 1);
        EXPECT_EQ(Mentions(*c.MainForm->Sysmsg[0], told) + Mentions(*c.MainForm->Sysmsg[1], told), 1);
    });
}

void FillSheet(Client& c, const QString& text)
{
    // Every list of the score sheet is replaced by one line, so each save writes different text.
    for (platform::ListBox* list : c.Score->State) {
        list->Clear();
        list->AddItem(text);
    }
}

INSTANTIATE_TEST_SUITE_P(
    IniFiles, FullDiskTest,
    ::testing::Values(
        SaveCase{"hand_archive", "info.zq",
                 [](Client& c) {
                     FillSheet(c, QStringLiteral("first hand"));
                     results::SaveHandSheet(c, 1);
                 },
                 [](Client& c) {
                     FillSheet(c, QStringLiteral("second hand"));
                     results::SaveHandSheet(c, 2);
                 }},
        SaveCase{"default_bet_of_a_known_user", "userinfo.ini", [](Client& c) { rewards::SaveDefaultChip(c, 7); },
                 [](Client& c) { rewards::SaveDefaultChip(c, 8); }},
        SaveCase{"default_bet_of_a_new_user", "userinfo.ini", [](Client& c) { rewards::SaveDefaultChip(c, 7); },
                 [](Client& c) {
                     // The new name makes the second save write an entry for a user not yet in the
                     // file.
                     c.game.Players[0].Name = "bob";
                     rewards::SaveDefaultChip(c, 9);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
