/*
 * Plays the game's sounds on one shared buffer for the tune, effects and voices, plus four
 * separate chat-phrase buffers, and builds the file names of seat voices. A failed stop, rewind or
 * volume change on the shared buffer clears SoundOn. A buffer that cannot be made from its file
 * only skips that sound. PlayEffect checks SoundOn, but PlayWave does not.
 */
#include "window/sound.h"

#include "window/context.h"
#include "platform/paths.h"
#include "platform/program_folder.h"

namespace window {

namespace {

constexpr int16_t kSoundOff = 0;
constexpr int kSeatChannelVolume = -800;

// Empty text passes, since the loop never runs. Only ASCII letters, digits and underscores are
// accepted.
bool IsPlainName(const QString& text)
{
    for (const QChar ch : text)
        if (!platform::IsAsciiLetterOrDigit(ch) && ch != u'_')
            return false;
    return true;
}

} // namespace

void InitSoundPaths(Context& c)
{
    SoundState& s = c.window.Sound;
    const QString folder = platform::ProgramFolder();
    // Every sound file lies in the common folder beside the program's folder, joined with
    // backslashes.
    s.SoundFiles[SoundMusic] = folder + QStringLiteral("\\..\\common\\music\\majiang.wav");
    s.SoundFiles[SoundTileLaid] = folder + QStringLiteral("\\..\\common\\music\\dapai.wav");
    s.SoundFiles[SoundTileDrawn] = folder + QStringLiteral("\\..\\common\\music\\qupai.wav");
    s.SoundFiles[SoundShuffle] = folder + QStringLiteral("\\..\\common\\music\\xipai.wav");
    s.SoundFiles[SoundDice] = folder + QStringLiteral("\\..\\common\\music\\zhise.wav");
    s.SoundFiles[SoundAlert] = folder + QStringLiteral("\\..\\common\\music\\tishi.wav");
    s.SoundFiles[SoundWildStreak] = folder + QStringLiteral("\\..\\common\\music\\lianlai.wav");
    s.VoicePath = folder + QStringLiteral("\\..\\common\\plenx\\");
}

void InitDirectSound(Context& c)
{
    if (!c.plat.sound.Open())
        c.window.Sound.SoundOn = kSoundOff;
}

void PlayWave(Context& c, const QString& path, int16_t looping)
{
    SoundState& s = c.window.Sound;
    // The previous sound stops first. If that stop fails, the sound is turned off and nothing new
    // plays.
    if (s.SharedBuffer) {
        const bool stopped = s.SharedBuffer->Stop();
        s.SharedBuffer.reset();
        if (!stopped) {
            s.SoundOn = kSoundOff;
            return;
        }
    }
    // From here on a failure only means this one sound is not heard.
    s.SharedBuffer = c.plat.sound.CreateBufferFromFile(path);
    if (!s.SharedBuffer)
        return;
    s.SharedBuffer->Play(looping != 0);
}

void StopWave(Context& c)
{
    SoundState& s = c.window.Sound;
    if (!s.SharedBuffer)
        return;
    // Short-circuit: the rewind is skipped when the stop already failed.
    if (!s.SharedBuffer->Stop() || !s.SharedBuffer->SetCurrentPosition(0))
        s.SoundOn = kSoundOff;
}

void StartTableTune(Context& c)
{
    SoundState& s = c.window.Sound;
    if (!s.SoundOn || !s.MusicOn)
        return;
    StopWave(c);
    PlayWave(c, s.SoundFiles[SoundMusic], 1);
    SetWaveVolume(c, 3000);
}

void StopMusic(Context&)
{
    // The tune is a wave on the shared buffer; no music segment is ever
    // loaded, so there is nothing to stop here.
}

void SetWaveVolume(Context& c, int32_t v)
{
    SoundState& s = c.window.Sound;
    // v = 3000 gives 0 (full volume), and v = 0 gives -3000, which is -30 dB.
    if (!s.SharedBuffer || v < 0 || v > 3000)
        return;
    if (!s.SharedBuffer->SetVolume(v - 3000))
        s.SoundOn = kSoundOff;
}

void PlayEffect(Context& c, int file)
{
    SoundState& s = c.window.Sound;
    // Only exactly -1 plays. Any other value, zero or not, stays silent.
    if (s.SoundOn != -1)
        return;
    PlayWave(c, s.SoundFiles[static_cast<std::size_t>(file)], 0);
    SetWaveVolume(c, 3000);
}

void PlaySeatWave(Context& c, const QString& path, int channel)
{
    if (channel < 0 || channel > 3)
        return;
    std::unique_ptr<platform::SoundBuffer>& buffer = c.window.Sound.ChannelBuffers[channel];
    if (buffer) {
        // Stop and volume results on the chat channels are ignored and never clear SoundOn.
        buffer->Stop();
        buffer.reset();
    }
    buffer = c.plat.sound.CreateBufferFromFile(path);
    if (!buffer)
        return;
    buffer->Play(false);
    buffer->SetVolume(kSeatChannelVolume);
}

QString VoiceFileName(const Context& c, const SeatVoice& voice, const QString& code)
{
    // Rejecting other characters keeps server text from adding path separators to the file name.
    if (!IsPlainName(voice.Voice1) || !IsPlainName(voice.Voice2))
        return QString();
    // Example: Voice1 "27", Voice2 "ab", Sex 1, VoiceKind 0 and code "02.wav" give VoicePath +
    // "v27ab1002.wav".
    return c.window.Sound.VoicePath + QLatin1Char('v') + voice.Voice1 + voice.Voice2 +
           QString::number(voice.Sex) + QString::number(voice.VoiceKind) + code;
}

QString TileVoiceCode(int16_t tileCode)
{
    // The suit is bits 4-7 with 4 and 8 swapped. Example: 0x43 gives suit 4, which becomes 8, and
    // rank 3, so the result is "83.wav".
    int suit = (tileCode >> 4) & 15;
    if (suit == 4)
        suit = 8;
    else if (suit == 8)
        suit = 4;
    return QString::number(suit) + QString::number(tileCode & 15) + QStringLiteral(".wav");
}

QString PhraseVoiceCode(int16_t chatMode, int phrase)
{
    // Example: chat mode 1 with phrase 5 gives "00105.wav", and any other mode gives "00205.wav".
    return QLatin1String(chatMode == 1 ? "0010" : "0020") + QString::number(phrase) +
           QStringLiteral(".wav");
}

} // namespace window
