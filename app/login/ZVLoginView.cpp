/*
 * A touch ending on this view becomes a forced end of editing.
 */
#include "app/login/ZVLoginView.h"

void ZVLoginView::touchesEnded(const kit::TouchSet&, const kit::Event&) { endEditing(true); }
