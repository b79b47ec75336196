/*
 * Plays an animated GIF inside a widget, using a GifAnimation to parse, decode and compose its
 * frames. Every load (bytes, file, remote body or picture) goes through LoadGifBuffer, which shows
 * frame 1 and then either decodes the rest at once or defers that to the next timer tick. One
 * single-shot timer_ serves both the deferred build and frame stepping, and timerMode_ tells
 * OnTimer which one is due. action_ (0 stopped, 1 playing, 2 paused) and the 1-based current_ (0
 * meaning nothing shown) are the state nearly every method checks. CalcStretch supplies the scale
 * and the control size that paintEvent uses to draw the composed canvas.
 */
#include "widgets/ani_gif_control.h"

#include "platform/controls.h"
#include "platform/http_get.h"
#include "widgets/gif_encoder.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <vector>

namespace widgets {

// The timer is single-shot so each tick can restart it with the next frame's own delay. Mouse
// tracking makes MouseMove fire with no button held.
AniGifControl::AniGifControl(QWidget* parent, const QString& name) : QWidget(parent)
{
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &AniGifControl::OnTimer);
}

AniGifControl::~AniGifControl() { timer_.stop(); }

// ---- loading ----

void AniGifControl::ClearGif()
{
    // The timer is stopped before gif_ is cleared, so no pending timeout can run against an
    // emptied animation.
    StartStopTimer(0);
    gif_.Clear();
    action_ = 0;
    current_ = 0;
    loopsPlayed_ = 0;
    passes_ = 0;
    buildPending_ = false;
}

// Returns the frame count. Empty or unparsable bytes give 0 and leave the control empty and
// repainted.
int AniGifControl::LoadGifBuffer()
{
    ClearGif();
    canvasWidth_ = canvasHeight_ = 0;
    loops_ = 0;
    scaleX_ = scaleY_ = 0;
    const int frames = bytes_.isEmpty() ? 0 : gif_.Load(bytes_);
    if (frames == 0) {
        bytes_.clear();
        ClearGif();
        canvasWidth_ = canvasHeight_ = 0;
        update();
        return 0;
    }
    canvasWidth_ = gif_.Stream().canvasWidth;
    canvasHeight_ = gif_.Stream().canvasHeight;
    loops_ = gif_.Stream().loops;
    // The first frame shows at once; the rest follow now or a moment later.
    gif_.BuildFrame(0);
    // current_ must be set before CalcStretch, which returns at once while current_ is 0. Only the
    // scales are kept; the w and h it computes are dropped here, and LayoutAfterLoad applies the
    // size.
    current_ = 1;
    int w = width();
    int h = height();
    CalcStretch(w, h, scaleX_, scaleY_);
    // A single frame, or delay mode 0, is decoded completely now. Otherwise buildPending_ is set
    // and a mode-2 timer finishes the build about 20 ms later.
    if (frames == 1 || delayMode_ == 0) {
        FinishBuild();
    } else {
        buildPending_ = true;
        StartStopTimer(2);
    }
    // A single-frame GIF never gets a frame timer, so it is repainted here.
    if (frames == 1)
        update();
    return frames;
}

// Every frame decoded: the GIF bytes go, and playing starts unless the delay
// mode waits for it.
void AniGifControl::FinishBuild()
{
    // Delay modes 2 and 3 have bit 1 set and stay stopped after the build, until Action 1 or a
    // showEvent starts them.
    CompleteBuild();
    if ((delayMode_ & 2) == 0)
        StartStopTimer(1);
}

void AniGifControl::CompleteBuild()
{
    // BuildAll must come before FreeBytes: once the bytes are gone, BuildFrame zero-fills any
    // frame not yet built.
    gif_.BuildAll();
    gif_.FreeBytes();
    bytes_.clear();
    buildPending_ = false;
}

void AniGifControl::LayoutAfterLoad()
{
    // Modes 1, 3 and 4 resize the control from the canvas. Modes 0 and 2 keep the control's size
    // until its next resize.
    if (stretch_ == 1 || stretch_ == 3 || stretch_ == 4)
        UserControl_Resize();
}

bool AniGifControl::LoadAnimatedGIF_Array(const QByteArray& Bytes)
{
    bytes_ = Bytes;
    if (LoadGifBuffer() == 0)
        return false;
    LayoutAfterLoad();
    return true;
}

bool AniGifControl::LoadAnimatedGIF_File(const QString& FileName)
{
    // bytes_ is cleared first, so a missing file, a directory or an unreadable file reaches
    // LoadGifBuffer as empty bytes and empties the control.
    bytes_.clear();
    QFile file(FileName);
    if (QFileInfo(FileName).isFile() && file.open(QIODevice::ReadOnly))
        bytes_ = file.readAll();
    if (LoadGifBuffer() == 0)
        return false;
    LayoutAfterLoad();
    return true;
}

void AniGifControl::LoadAnimatedGIF_Remote(const QString& RemotePath)
{
    // An empty path is ignored without any signal. A non-web URL fails at once.
    if (RemotePath.isEmpty())
        return;
    const QUrl url(RemotePath);
    if (!platform::IsWebAddress(url)) {
        emit RemoteLoadFailure();
        return;
    }
    // The downloader is created on the first remote load and reused for later ones.
    if (!remote_) {
        remote_ = new platform::QtHttpGet(kMaxRemoteBytes);
        remote_->setParent(this); // no answer reaches a control that is gone
    }
    remote_->Get(url, [this](const platform::HttpReply& reply) {
        if (reply.outcome == platform::HttpReply::Outcome::Ok)
            OnRemoteBody(reply.body);
        else
            emit RemoteLoadFailure();
    });
}

void AniGifControl::OnRemoteBody(const QByteArray& body)
{
    // Shorter bodies, or ones without a case-insensitive GIF87a/GIF89a signature, fail without
    // touching what is currently loaded.
    if (body.size() < 15) {
        emit RemoteLoadFailure();
        return;
    }
    const QByteArray signature = body.left(6).toLower();
    if (signature != "gif89a" && signature != "gif87a") {
        emit RemoteLoadFailure();
        return;
    }
    const auto byteAt = [&body](int i) { return static_cast<uint8_t>(body[i]); };
    // Width and height are little-endian 16-bit values at bytes 6–7 and 8–9. For example, 0x40
    // then 0x01 gives 320.
    const float w = static_cast<float>(byteAt(6) | byteAt(7) << 8);
    const float h = static_cast<float>(byteAt(8) | byteAt(9) << 8);
    bool cancel = false;
    emit RemoteLoadComplete(w, h, cancel);
    // A handler that sets cancel leaves the current animation as it was.
    if (cancel)
        return;
    bytes_ = body;
    // A body that only starts like a GIF leaves the control empty; its owner
    // hears of it as of any other failed download.
    if (LoadGifBuffer() > 0)
        LayoutAfterLoad();
    else
        emit RemoteLoadFailure();
}

// ---- properties ----

GifPicture AniGifControl::AnimatedGIF() const
{
    // Re-encodes only the current frame's own rectangle and indices as a one-frame GIF, not the
    // composed canvas. It is null while nothing is shown or while that frame is not yet decoded.
    if (current_ == 0)
        return {};
    const int i = current_ - 1;
    if (!gif_.IsBuilt(i))
        return {};
    const GifFrame& f = gif_.Frame(i);
    const std::size_t w = static_cast<std::size_t>(f.Width);
    const std::size_t h = static_cast<std::size_t>(f.Height);
    // The frame as shown: mirrored and flipped as the control shows it.
    std::vector<uint8_t> pixels(gif_.Indices(i), gif_.Indices(i) + w * h);
    // Bit 0 reverses each row. Bit 1 swaps row y with row h-1-y over the top half, so with h = 5
    // rows 0↔4 and 1↔3 swap and row 2 stays.
    if (mirror_ & 1)
        for (std::size_t y = 0; y < h; ++y)
            std::reverse(pixels.begin() + static_cast<std::ptrdiff_t>(y * w),
                         pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * w));
    if (mirror_ & 2)
        for (std::size_t y = 0; y < h / 2; ++y)
            std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * w),
                             pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * w),
                             pixels.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * w));
    const std::vector<uint8_t> file = EncodeFrameGif(pixels.data(), f.Width, f.Height, f.Width, gif_.PaletteOf(i),
                                                     f.IsTransparent != 0, f.TransparentIndex);
    GifPicture picture;
    picture.gif = QByteArray(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    // The picture's image is decoded back from the encoded bytes. If that yields nothing, the
    // whole picture is null.
    picture.image = GifFirstFrame(picture.gif);
    if (picture.image.isNull())
        return {};
    return picture;
}

void AniGifControl::SetAnimatedGIF(const GifPicture& aGif)
{
    // A null picture becomes empty bytes, which empties the control. Unlike the Load methods, this
    // path does not call LayoutAfterLoad.
    bytes_ = aGif.isNull() ? QByteArray() : aGif.gif;
    LoadGifBuffer();
    update();
    emit PropertyChanged(QStringLiteral("AnimatedGIF"));
}

void AniGifControl::SetEnabled(bool Enable)
{
    setEnabled(Enable);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

// This is 0 after Action 0 even though gif_ still holds the frames, because current_ is 0 then.
int32_t AniGifControl::FrameCount() const { return current_ != 0 ? gif_.FrameCount() : 0; }

void AniGifControl::SetStretch(int32_t newScale)
{
    if (newScale < 0 || newScale > 4 || newScale == stretch_)
        return;
    const int32_t was = action_;
    stretch_ = newScale;
    // Pausing first sets action_ to 2, so the restart below is not refused by StartStopTimer's
    // already-playing check. It also keeps a tick from landing mid-resize.
    SetAction(2);
    UserControl_Resize();
    // The action comes back as it was: a stopped control stays on its frame
    // (going through Action 0 would empty it).
    if (was == 1)
        StartStopTimer(buildPending_ ? 2 : 1);
    else
        action_ = was;
    if (was != 1)
        update();
    emit PropertyChanged(QStringLiteral("Stretch"));
}

void AniGifControl::SetMinFrameDelay(int32_t Delay)
{
    // For example, 5 becomes 10 and 40000 becomes 32700. The value takes effect from the next
    // timer start, because FrameDelay reads it then.
    const int16_t d = static_cast<int16_t>(std::clamp(Delay, 10, 32700));
    if (d == minFrameDelay_)
        return;
    minFrameDelay_ = d;
    emit PropertyChanged(QStringLiteral("Delay"));
}

void AniGifControl::SetLoops(int32_t Count)
{
    // The magnitude is taken in 64 bits, so INT32_MIN gives 2147483648 without overflow and is
    // then capped to INT32_MAX. Any later load replaces this value with the GIF's own loop count.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(std::llabs(int64_t{Count}), INT32_MAX));
    if (n == loops_)
        return;
    loops_ = n;
    emit PropertyChanged(QStringLiteral("Loops"));
}

int32_t AniGifControl::LoopsRemaining() const
{
    if (current_ == 0)
        return -1;
    if (loops_ == 0)
        return 0;
    // For example, loops_ 3 after one finished pass gives 2.
    return loops_ - loopsPlayed_;
}

void AniGifControl::SetMirrored(int32_t MirrorStyle)
{
    if (MirrorStyle < 0 || MirrorStyle > 3 || MirrorStyle == mirror_)
        return;
    // With nothing shown, only the style is stored; it applies on the next paint.
    if (current_ == 0) {
        mirror_ = MirrorStyle;
    } else {
        const int32_t was = action_;
        SetAction(2);
        mirror_ = MirrorStyle;
        if (was == 1)
            StartStopTimer(buildPending_ ? 2 : 1);
        else
            update();
    }
    emit PropertyChanged(QStringLiteral("Mirrored"));
}

void AniGifControl::SetAction(int32_t value)
{
    // Every action is ignored while nothing is shown. After Action 0, even 1 or 4 do nothing until
    // a new load.
    if (current_ == 0)
        return;
    switch (value) {
    case 0:
        StartStopTimer(0);
        loopsPlayed_ = 0;
        current_ = 0;
        update();
        break;
    case 1:
        StartStopTimer(1);
        break;
    case 2:
        // Pausing affects only a playing or paused control; a stopped one stays at 0.
        if (action_ != 0) {
            timer_.stop();
            action_ = 2;
        }
        break;
    case 3:
        StartStopTimer(0);
        // The stop above cancels a pending deferred build, so it is finished here instead.
        if (buildPending_)
            CompleteBuild();
        // Wraps from the last frame to the first: with 5 frames, 5 becomes 1 and 2 becomes 3.
        // Steps are not counted as passes.
        current_ = current_ % gif_.FrameCount() + 1;
        action_ = 2;
        update();
        break;
    case 4:
        StartStopTimer(0);
        loopsPlayed_ = 0;
        current_ = 1;
        update();
        StartStopTimer(1);
        break;
    default:
        break;
    }
}

void AniGifControl::SetDelayAnimation(int32_t Mode)
{
    if (Mode < 0 || Mode > 3 || Mode == delayMode_)
        return;
    delayMode_ = Mode;
    emit PropertyChanged(QStringLiteral("DelayAnimation"));
}

void AniGifControl::SetMouseIcon(const QPixmap& MousePic)
{
    mouseIcon_ = MousePic;
    // A null icon also resets the pointer to 0. A non-null icon is applied only when pointer 99 is
    // already selected.
    if (MousePic.isNull()) {
        mousePointer_ = 0;
        unsetCursor();
    } else if (mousePointer_ == 99) {
        setCursor(QCursor(MousePic));
    }
    emit PropertyChanged(QStringLiteral("MouseIcon"));
}

void AniGifControl::SetMousePointer(int16_t Pointer)
{
    static constexpr struct {
        int16_t pointer;
        Qt::CursorShape shape;
    } kShapes[] = {{1, Qt::ArrowCursor},      {2, Qt::CrossCursor},    {3, Qt::IBeamCursor},
                   {5, Qt::SizeAllCursor},    {6, Qt::SizeBDiagCursor}, {7, Qt::SizeVerCursor},
                   {8, Qt::SizeFDiagCursor},  {9, Qt::SizeHorCursor},  {10, Qt::UpArrowCursor},
                   {11, Qt::WaitCursor},      {12, Qt::ForbiddenCursor}, {13, Qt::BusyCursor},
                   {14, Qt::WhatsThisCursor}, {15, Qt::SizeAllCursor}};
    mousePointer_ = Pointer;
    // 99 without an icon, 0, 4 and any number missing from the table all fall back to the default
    // cursor.
    if (Pointer == 99 && !mouseIcon_.isNull()) {
        setCursor(QCursor(mouseIcon_));
        return;
    }
    for (const auto& s : kShapes)
        if (s.pointer == Pointer) {
            setCursor(s.shape);
            return;
        }
    unsetCursor();
}

// ---- playing ----

int AniGifControl::FrameDelay(int frame) const
{
    // frame is 1-based. A frame delay of 0 shows for minFrameDelay_ instead, 50 ms by default.
    return std::max<int>(gif_.Frame(frame - 1).DelayMs, minFrameDelay_);
}

bool AniGifControl::StartStopTimer(int mode)
{
    // Mode 0 stops the timer and leaves action_ at 0. Modes 1 and 2 return true only when the
    // timer was started.
    if (mode == 0) {
        timer_.stop();
        action_ = 0;
        return false;
    }
    // An already running timer, whether stepping frames or building, is left alone.
    if (action_ == 1)
        return false;
    // Any start refused below leaves action_ at 0, so a paused single-frame control drops to
    // stopped.
    action_ = 0;
    if (current_ == 0 || (gif_.FrameCount() <= 1 && mode != 2))
        return false;
    if (mode == 1 && buildPending_)
        CompleteBuild(); // the deferred build was stopped before it ran
    timerMode_ = mode;
    // The deferred build runs after 20 ms; frame stepping waits for the current frame's delay.
    timer_.start(mode == 2 ? 20 : FrameDelay(current_));
    action_ = 1;
    return true;
}

void AniGifControl::OnTimer()
{
    // timerMode_ holds the mode of the last start, since both jobs share the one timer.
    if (timerMode_ == 2)
        OnDeferredBuild();
    else
        OnFrameTimer();
}

void AniGifControl::OnDeferredBuild()
{
    // Stopping first resets action_ to 0, so FinishBuild's StartStopTimer(1) is not refused as
    // already playing.
    StartStopTimer(0);
    if (current_ == 0)
        return;
    FinishBuild();
}

void AniGifControl::OnFrameTimer()
{
    timer_.stop();
    if (current_ == 0)
        return;
    bool goOn = true;
    ++current_;
    // Wrapping to frame 1 counts a pass in passes_ always, and in loopsPlayed_ only when loops are
    // limited. With loops_ 2, the second wrap stops the animation, empties the control and emits
    // LoopsEnded.
    if (current_ > gif_.FrameCount()) {
        current_ = 1;
        ++passes_;
        if (loops_ != 0) {
            ++loopsPlayed_;
            if (loopsPlayed_ == loops_) {
                action_ = 0;
                SetAction(0);
                loopsPlayed_ = 0;
                goOn = false;
            }
        }
    }
    update();
    if (goOn)
        timer_.start(FrameDelay(current_));
    else
        emit LoopsEnded();
}

// ---- layout and painting ----

void AniGifControl::CalcStretch(int& width, int& height, float& scaleX, float& scaleY) const
{
    // Outputs stay untouched while nothing is shown or the canvas is empty.
    if (current_ == 0 || canvasWidth_ <= 0 || canvasHeight_ <= 0)
        return;
    switch (stretch_) {
    case 0:
        scaleX = scaleY = 1;
        width = std::min(width, canvasWidth_);
        height = std::min(height, canvasHeight_);
        return;
    case 4:
        width = canvasWidth_;
        height = canvasHeight_;
        scaleX = scaleY = 1;
        return;
    default:
        break;
    }
    // Example with canvas 100×50 and control 300×300: mode 2 keeps 300×300 with scales 3 and 6,
    // mode 1 takes min 3 and gives 300×150, and mode 3 keeps scale 1 and gives 100×50. Mode 3
    // still shrinks if either scale is below 1.
    scaleX = static_cast<float>(width) / static_cast<float>(canvasWidth_);
    scaleY = static_cast<float>(height) / static_cast<float>(canvasHeight_);
    if (stretch_ == 2)
        return;
    if (stretch_ == 3 && scaleX > 1 && scaleY > 1)
        scaleX = scaleY = 1;
    else
        scaleX = scaleY = std::min(scaleX, scaleY);
    width = static_cast<int>(std::nearbyint(static_cast<float>(canvasWidth_) * scaleX));
    height = static_cast<int>(std::nearbyint(static_cast<float>(canvasHeight_) * scaleY));
}

void AniGifControl::UserControl_Resize()
{
    // resize() can deliver a resizeEvent straight back into this method; inLayout_ stops that
    // recursion.
    if (current_ == 0 || inLayout_)
        return;
    inLayout_ = true;
    int w = width();
    int h = height();
    CalcStretch(w, h, scaleX_, scaleY_);
    resize(w, h);
    inLayout_ = false;
}

void AniGifControl::resizeEvent(QResizeEvent*) { UserControl_Resize(); }

void AniGifControl::paintEvent(QPaintEvent*)
{
    if (current_ == 0)
        return;
    const QImage& canvas = gif_.Compose(current_ - 1);
    if (!canvas.isNull()) {
        // The canvas is drawn from the top-left at the scaled size. Mirroring translates by w or h
        // and then negates that axis, which flips the image inside the drawn rectangle.
        const int w = static_cast<int>(std::nearbyint(static_cast<float>(canvasWidth_) * scaleX_));
        const int h = static_cast<int>(std::nearbyint(static_cast<float>(canvasHeight_) * scaleY_));
        if (w > 0 && h > 0) {
            QPainter p(this);
            if (scaleX_ != 1 || scaleY_ != 1)
                p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (mirror_ & 1) {
                p.translate(w, 0);
                p.scale(-1, 1);
            }
            if (mirror_ & 2) {
                p.translate(0, h);
                p.scale(1, -1);
            }
            p.drawImage(QRect(0, 0, w, h), canvas);
        }
    }
    // This fires on every paint while the last frame is current, including repaints with no frame
    // change.
    if (current_ == gif_.FrameCount())
        emit reportOver(current_);
}

// Showing tries to start play, which is how delay modes 2 and 3 begin. Hiding pauses.
void AniGifControl::showEvent(QShowEvent*) { StartStopTimer(1); }

void AniGifControl::hideEvent(QHideEvent*) { SetAction(2); }

void AniGifControl::ZOrder(int position)
{
    if (position == 0)
        raise();
    else
        lower();
}

// ---- mouse ----

void AniGifControl::mousePressEvent(QMouseEvent* event)
{
    // A click needs a left press here followed by a left release inside the control's rectangle.
    // Coordinates are floored to whole pixels.
    pressed_ = event->button() == Qt::LeftButton;
    emit MouseDown(platform::ButtonOf(event->button()), platform::ShiftOf(event->modifiers()),
                   std::floor(static_cast<float>(event->position().x())),
                   std::floor(static_cast<float>(event->position().y())));
}

void AniGifControl::mouseReleaseEvent(QMouseEvent* event)
{
    emit MouseUp(platform::ButtonOf(event->button()), platform::ShiftOf(event->modifiers()),
                 std::floor(static_cast<float>(event->position().x())),
                 std::floor(static_cast<float>(event->position().y())));
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        emit Click();
}

void AniGifControl::mouseMoveEvent(QMouseEvent* event)
{
    // Move events pass the set of buttons held, while press and release pass the one button that
    // changed.
    emit MouseMove(platform::ButtonOf(event->buttons()), platform::ShiftOf(event->modifiers()),
                   std::floor(static_cast<float>(event->position().x())),
                   std::floor(static_cast<float>(event->position().y())));
}

} // namespace widgets
