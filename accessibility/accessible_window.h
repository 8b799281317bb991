#pragma once

struct QMetaObject;
class QWidget;

namespace kelto {

// Makes assistive technology present every widget of the class as a window
// of its own. Qt takes a plain widget for a part of some window, even when it
// is a top-level window without a frame, and screen readers then do not
// announce it as a window when it comes up. Called before the first widget of
// the class is set up: the accessible face Qt makes of a widget is kept for
// its life, and setting a window's title already makes one.
void PresentAsWindow(const QMetaObject &windowClass);

// Makes assistive technology present the plain container as a panel that
// groups controls, whatever Qt's release: some present an unframed QFrame as
// a frame, which is what screen readers call a window. Called right after
// the container is made, for the same reason as above.
void PresentAsPanel(QWidget *container);

} // namespace kelto
