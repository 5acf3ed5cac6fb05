/*
 * Keeps a GUI callback registered only while the behaviour is enabled. Each pass draws between
 * UiSkin::Begin and End, and View wins when Sheet is set too.
 */
#include "client/scenarios/gfx_archive_canvas.h"

#include "client/app/archive/archive_screen.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/gui.h"

namespace tarvik {

void GfxArchiveCanvas::OnEnable() {
    _gui = Gui::AddCallback(GuiDepth, [this] { DrawGui(); });
}

void GfxArchiveCanvas::OnDisable() {
    _gui.Reset();
}

void GfxArchiveCanvas::DrawGui() {
    UiSkin::Begin();
    if (View != nullptr) {
        View->Draw();
    } else if (Sheet) {
        Sheet();
    }
    UiSkin::End();
}

}  // namespace tarvik
