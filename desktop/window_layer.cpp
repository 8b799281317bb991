#include "window_layer.h"

#include "embedded_picture.h"
#include "spare_descriptor.h"
#include "window_manager_hints.h"
#include "window_modality.h"
#include "window_placement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPalette>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <utility>

namespace kelto::window {

namespace {

// A number as Qt writes it into a key of its pixmap cache: each byte from
// the lowest, each as two hexadecimal digits, the lower digit first.
template <typename Number>
QString CacheKeyDigits(Number number)
{
    static constexpr char digits[] = "0123456789abcdef";
    QString text;
    for (std::size_t i = 0; i < sizeof(Number); ++i) {
        const unsigned byte = (static_cast<quint64>(number) >> (8 * i)) & 0xff;
        text += QLatin1Char(digits[byte & 0xf]);
        text += QLatin1Char(digits[byte >> 4]);
    }
    return text;
}

// Fusion draws a group box's frame from a picture of Qt's, which it loads
// with QPixmap::load. Left to find out the picture's format, Qt would first
// load every image-format plugin installed and ask each of them whether it
// reads it (code kept in memory for pictures the program never shows),
// and the picture would be decoded at start-up. Its pixels, built into the
// program, are left in Qt's pixmap cache under the key QPixmap::load looks
// for (the file's path, time of change, size and the kind of pixmap, a
// plain one), where Fusion takes them from; unless the Qt the program runs
// with has another picture there than the one it was built with. Should a
// Qt make its keys otherwise, Fusion finds nothing under this one and
// reads the picture itself, as it would without it.
void KeepStylePictures()
{
    const QFileInfo info(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"));
    const qint64 modified = info.lastModified().toSecsSinceEpoch();
    if (info.size() != GroupBoxPictureFile.size || modified != GroupBoxPictureFile.modified)
        return;
    const QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath()
                        + CacheKeyDigits(static_cast<quint32>(modified))
                        + CacheKeyDigits(static_cast<quint64>(info.size())) + CacheKeyDigits(quint32(0));
    QPixmapCache::insert(key, QPixmap::fromImage(GroupBoxPicture.Image()));
}

bool OtherWindowShown(const QWidget *window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [window](const QWidget *other) { return other != window && other->isVisible(); });
}

QPointer<QWidget> &MainWindowPointer()
{
    static QPointer<QWidget> mainWindow;
    return mainWindow;
}

// A showing that waits for descriptors: a child of the window it shows, so
// that it goes with it.
class WaitingShow : public QTimer {
public:
    WaitingShow(QWidget *window, std::function<void()> show)
        : QTimer(window)
        , show_(std::move(show))
    {
        setObjectName(QStringLiteral("kelto-waiting-show"));
        setInterval(250);
        connect(this, &QTimer::timeout, this, [this] {
            if (!CanDrawNewWindow())
                return;
            stop();
            const std::function<void()> show = std::move(show_);
            deleteLater();
            show();
        });
        start();
    }

private:
    std::function<void()> show_;
};

// The window that the keyboard went to last: the one shown last, or the one
// a closed window gave it back to.
QPointer<QWidget> &KeyboardWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// The window closed last, until it is shown again.
QPointer<QWidget> &ClosedWindow()
{
    static QPointer<QWidget> window;
    return window;
}

// Keys typed just after a window closes can still reach it when the machine
// is slow: the X server sent them to it before it heard of the closing, and
// Qt hands them to the window the server named. They are the user's next
// keys for the window that has the keyboard now, and go there, never to a
// control of the closed window (a space there would press its button once
// more). A held key's repeats are not passed on: they belong to the window
// the key went down in (RepeatsStayInTheirWindow).
class KeysOfClosedWindows : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        if (!watched->isWidgetType())
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        QWidget *closed = static_cast<QWidget *>(watched)->window();
        QWidget *now = KeyboardWindow();
        if (closed != ClosedWindow() || closed->isVisible() || !now || now == closed || !now->isVisible()
            || BlockedBehindDialogs(now))
            return false;
        // Swallowed, never given to the closed window.
        if (key->isAutoRepeat())
            return true;
        QWidget *receiver = now->focusWidget() ? now->focusWidget() : now;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                       key->nativeModifiers(), key->text(), false, static_cast<quint16>(key->count()));
        QCoreApplication::sendEvent(receiver, &copy);
        return true;
    }
};

// A button's shortcut (its underlined letter with Alt) clicks it at once.
// Qt would show it pressed and click it a tenth of a second later, and the
// keys typed in between would go to the window it closes: a space there
// presses its focused button.
class ShortcutsClickAtOnce : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut || !watched->isWidgetType())
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        const auto *shortcut = static_cast<const QShortcutEvent *>(event);
        if (!button || shortcut->isAmbiguous() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

// A key held down repeats only in the window it went down in, and only while
// that window stays up: held on a button that closes its window, its repeats
// would go on to the window that has the keyboard next (empty lines in a
// memo) or press a button shown after the key went down (the notice's OK,
// shown by "Save", dismissed before it can be read). Such repeats, and
// those of a key that went down before any window of the program had the
// keyboard, act nowhere; the key acts again once let go and pressed anew.
// The X server sends each repeat as the key let go and pressed again at the
// same moment; Qt tells them for repeats when it finds both waiting, and a
// pair that it read apart is told here by that moment.
class RepeatsStayInTheirWindow : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            for (auto &[key, down] : down_)
                if (down.window == watched)
                    down.window = nullptr;
            return false;
        }
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        QWidget *window = static_cast<QWidget *>(watched)->window();
        const auto found = down_.find(IdOf(*key));
        Down *down = found == down_.end() ? nullptr : &found->second;
        bool repeat = key->isAutoRepeat();
        if (!repeat && type != QEvent::KeyRelease && down && down->letGoAt != 0)
            repeat = key->timestamp() == down->letGoAt;
        if (!repeat) {
            if (type == QEvent::KeyPress)
                down_[IdOf(*key)] = Down{window, 0};
            else if (type == QEvent::KeyRelease && down)
                down->letGoAt = key->timestamp();
            return false;
        }
        if (down && down->window && down->window == window) {
            if (type == QEvent::KeyPress)
                down->letGoAt = 0;
            return false;
        }
        // Taken for the window, so that no shortcut answers it either.
        if (type == QEvent::ShortcutOverride)
            event->accept();
        return true;
    }

private:
    // A key by its place on the keyboard where the window system tells it,
    // else by what it stands for.
    using Key = std::pair<quint32, int>;
    static Key IdOf(const QKeyEvent &key) { return {key.nativeScanCode(), key.nativeScanCode() ? 0 : key.key()}; }

    struct Down {
        // The window the key went down in; null once that window has been
        // hidden.
        QPointer<QWidget> window;
        // When the key was let go last, by the window system's clock; 0
        // while it is held, or when that clock is not told.
        quint64 letGoAt = 0;
    };
    // Each key pressed since the program's windows came up.
    std::map<Key, Down> down_;
};

// No window of the program has a minimise box, yet a window manager may
// minimise one all the same: openbox offers it on every dialog whatever the
// window says of itself, and takes the form down with the dialog, which
// leaves nothing on a screen without a task list to bring them back. A
// window that is minimised so comes back at once, and the window the user
// has to answer first (the dialog over the form) is made the active one.
class NeverMinimised : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        if (window->isWindow() && window->isMinimized())
            QTimer::singleShot(0, window, [window] { BringBack(window); });
        return false;
    }

private:
    static void BringBack(QWidget *window)
    {
        if (!window->isVisible() || !window->isMinimized())
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        QWidget *front = BlockingWindow(window);
        if (!front)
            front = window;
        front->raise();
        front->activateWindow();
    }
};

// Where the keyboard goes now; the first call puts the filters of the keys
// in place.
void KeyboardGoesTo(QWidget *window)
{
    static bool filtering = [] {
        qApp->installEventFilter(new KeysOfClosedWindows(qApp));
        qApp->installEventFilter(new ShortcutsClickAtOnce(qApp));
        qApp->installEventFilter(new RepeatsStayInTheirWindow(qApp));
        return true;
    }();
    (void)filtering;
    KeyboardWindow() = window;
    if (window == ClosedWindow())
        ClosedWindow() = nullptr;
}

} // namespace

bool CanDrawNewWindow()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    // The reserve is kept where it is not needed: given up, its low numbers
    // would soon be held for good by whatever opens a file next.
    if (spare_descriptor::Available())
        return true;
    spare_descriptor::Release();
    if (spare_descriptor::Available())
        return true;
    // Held again: a lone descriptor left free would let Qt start a buffer
    // for a window already up and fail half-way (its memory file made, no
    // copy of it to be had), which ends the program.
    spare_descriptor::Take();
    return false;
}

void ShowOnceDrawable(QWidget *window, const QString &said, std::function<void()> show)
{
    if (auto *waiting = window->findChild<QTimer *>(QStringLiteral("kelto-waiting-show"), Qt::FindDirectChildrenOnly))
        delete waiting;
    if (CanDrawNewWindow()) {
        show();
        return;
    }
    const QByteArray line = "kelto: " + said.toLocal8Bit() +
                            ": no file descriptor is left to draw it with; it comes up once there is\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    new WaitingShow(window, std::move(show));
}

void SetMainWindow(QWidget *window)
{
    MainWindowPointer() = window;
}

QWidget *MainWindow()
{
    return MainWindowPointer();
}

namespace {

// The colours of the windows: a light grey face, white fields, black text, a
// blue selection; greyed where a control is disabled. Every role is set, so
// that none is taken from the desktop's colours: Fusion's own palette is the
// desktop's where a platform theme gives one (a dark one, say).
QPalette FixedPalette()
{
    struct Role {
        QPalette::ColorRole role;
        QRgb normal;
        QRgb disabled;
    };
    static constexpr Role roles[] = {
        {QPalette::WindowText, 0xff000000, 0xffbebebe},
        {QPalette::Button, 0xffefefef, 0xffefefef},
        {QPalette::Light, 0xffffffff, 0xffffffff},
        {QPalette::Midlight, 0xffcacaca, 0xffcacaca},
        {QPalette::Dark, 0xff9f9f9f, 0xffbebebe},
        {QPalette::Mid, 0xffb8b8b8, 0xffb8b8b8},
        {QPalette::Text, 0xff000000, 0xffbebebe},
        {QPalette::BrightText, 0xffffffff, 0xffffffff},
        {QPalette::ButtonText, 0xff000000, 0xffbebebe},
        {QPalette::Base, 0xffffffff, 0xffefefef},
        {QPalette::Window, 0xffefefef, 0xffefefef},
        {QPalette::Shadow, 0xff767676, 0xffb1b1b1},
        {QPalette::Highlight, 0xff308cc6, 0xff919191},
        {QPalette::HighlightedText, 0xffffffff, 0xffffffff},
        {QPalette::Link, 0xff0000ff, 0xff0000ff},
        {QPalette::LinkVisited, 0xffff00ff, 0xffff00ff},
        {QPalette::AlternateBase, 0xfff7f7f7, 0xfff7f7f7},
        {QPalette::ToolTipBase, 0xffffffdc, 0xffffffdc},
        {QPalette::ToolTipText, 0xff000000, 0xff000000},
        {QPalette::PlaceholderText, 0x80000000, 0x80000000},
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        {QPalette::Accent, 0xff308cc6, 0xff919191},
#endif
    };
    QPalette palette;
    for (const Role &r : roles) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, r.role, QColor::fromRgba(r.normal));
        palette.setColor(QPalette::Disabled, r.role, QColor::fromRgba(r.disabled));
    }
    return palette;
}

} // namespace

void UseFixedStyle()
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        // Set on the application, the palette also takes the place of those
        // a platform theme gives single kinds of control.
        QApplication::setPalette(FixedPalette());
        KeepStylePictures();
    }
}

void SetUp(QWidget *window, const char *name, const QString &title, QSize size, const QFont &font)
{
    static const bool watching = [] {
        qApp->installEventFilter(new NeverMinimised(qApp));
        return true;
    }();
    (void)watching;
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowRole(window->objectName());
    window->setWindowTitle(title);
    window->setFixedSize(size);
    window->setFont(font);
}

void Show(QWidget *window)
{
    ShowOnceDrawable(window, QStringLiteral("the window %1 cannot be shown yet").arg(window->objectName()), [window] {
        SetModalityBeforeShowing(window);
        KeyboardGoesTo(window);
        placement::ShowInPlace(window);
        // Raised above the program's other windows; with none of them up
        // (the splash, as the program starts) there is nothing to be
        // above, and the raise would only make Qt measure the window's
        // place and frame anew with the X server before it is first drawn.
        if (OtherWindowShown(window))
            window->raise();
        window->activateWindow();
    });
}

void Close(QWidget *window)
{
    if (window == MainWindow()) {
        // Queued, so that the events already waiting are still handled.
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        return;
    }
    ClosedWindow() = window;
    window->hide();
}

void GiveFocus(QWidget *window)
{
    if (!window->isVisible() || BlockedBehindDialogs(window))
        throw FocusError();
    GiveKeyboardBack(window);
    if (QWidget *last = window->focusWidget()) {
        last->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window)
            && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

namespace {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *window, std::function<void()> then)
        : QObject(window)
        , then_(std::move(then))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(parent(), std::move(then_), Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

} // namespace

void OnceDrawn(QWidget *window, std::function<void()> then)
{
    new FirstPaint(window, std::move(then));
}

void DrawOffScreen(QWidget *window)
{
    const qreal ratio = window->devicePixelRatio();
    const QSize size = window->size() * ratio;
    if (size.isEmpty())
        return;
    // Mapped and unmapped directly: a block this large that the allocator
    // gave back would make it keep the next ones of that size instead.
    const qsizetype line = qsizetype(size.width()) * 4;
    const std::size_t bytes = static_cast<std::size_t>(line) * static_cast<std::size_t>(size.height());
    void *pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED)
        return;
    {
        QImage drawn(static_cast<uchar *>(pixels), size.width(), size.height(), line, QImage::Format_RGB32);
        drawn.setDevicePixelRatio(ratio);
        window->render(&drawn);
    }
    munmap(pixels, bytes);
}

void GiveKeyboardBack(QWidget *window)
{
    KeyboardGoesTo(window);
    window_manager::HoldKeysFor(window);
    window->raise();
    window->activateWindow();
}

QFont SystemFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    return font;
}

QFont DialogFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

} // namespace kelto::window
