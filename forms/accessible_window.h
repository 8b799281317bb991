#pragma once

struct QMetaObject;

namespace kelto {

// Makes assistive technology present every widget of the class as a window
// of its own. Qt takes a plain widget for a part of some window, even when it
// is a top-level window without a frame, and screen readers then do not
// announce it as a window when it comes up.
void PresentAsWindow(const QMetaObject &windowClass);

} // namespace kelto
