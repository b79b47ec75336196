#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace state {

// The user record of one seat, decoded from a user-info frame (kind 20).
struct UserInfo {
    QString Nickname;
    QString AvatarId; // a letter ("m" or "w") and a number
    uint8_t Sex = 0;  // 0 woman, otherwise man
    QString CardText;
    double Points = 0;
    double MemberLevel = 0;
    double Coins = 0;
    double Value104 = 0;
    QString LevelText;
    double Value128 = 0;
    double Value136 = 0;
    double RoomGrade = 0;
    int32_t LoginCount = 0;
    int32_t DropCount = 0;
    int32_t WinCount = 0;
    int32_t LossCount = 0;
    QByteArray Account; // as the frame carries it, one byte per character
    QString Title;
    QString Voice1;
    QString Voice2;
    uint8_t VoiceKind = 0;
    int16_t SnapshotMark = 0;
    double UserId = 0;
    int16_t VipLevel = 0;

    // The voice fields name files: only letters and digits make a usable
    // voice; anything else and the seat plays no voice.
    bool HasSafeVoice() const;

    // Empties the record as a seat is left: every field goes but the
    // account, title, voices, voice kind, snapshot mark and user id.
    void ClearSeatFields();

    bool operator==(const UserInfo&) const = default;
};

// Decodes the user fields of a kind-20 frame into `record`; VoiceKind and
// SnapshotMark keep their values.
void ParseUserInfo(UserInfo& record, const uint8_t* frame);

// The avatar picture number 0-19 of an avatar id: one digit, or two digits
// for ids 10 and above, minus 1 (10 or more count as 0), plus 10 for a
// woman's "w". Nothing when the id names no picture.
std::optional<int> AvatarNumber(const QString& avatarId);

} // namespace state
