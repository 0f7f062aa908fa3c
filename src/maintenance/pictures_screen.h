#pragma once
#include "maintenance/layer.h"
// The picture screen `flogo`: the welcome screen's picture (`picture1`) and the main
// window's background (`picture2`), each with its preview, path box and picker. Paths are
// written at once; the background changes when the screen closes.
#include "framework/screen.h"
#include "maintenance/host.h"

class QLabel;

namespace quelt::ui {

class txtdata;

class PictureScreen : public Screen {
    Q_OBJECT
public:
    explicit PictureScreen(const MaintenanceHost& host, QWidget* parent = nullptr);

protected:
    void closeRequested() override { finish(); }

private:
    struct Picture {
        const char* field;
        txtdata* box;
        QLabel* preview;
        QString stored;
    };
    void store(Picture& p, const QString& path);
    void pick(Picture& p);
    void finish();
    static void refresh(Picture& p);

    const MaintenanceHost& host_;
    Picture welcome_{};
    Picture background_{};
};

// Menu entry 102 (through `wmenu`, which keeps the toolbar off meanwhile).
void runPictureScreen(const MaintenanceHost& host);

// `delrein`: packs the E1/E2 summary and rebuilds its indexes, after two questions.
void delrein(const MaintenanceHost& host);

}  // namespace quelt::ui
