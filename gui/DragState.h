// The drag of a control (TControl::BeginDrag) as the class library tracks it: the window that
// holds the mouse for the drag hands its mouse messages here first.
#pragma once

#include "gui/Controls.h"

// True when the message belonged to a drag going on through this window and was used so (the
// window must not see it).
bool DragTrackMessage(TWinControl& window, TMessage& m);
