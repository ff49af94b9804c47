#include "app/fleet/registerframe.h"

#include "ui/photobox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

RegisterFrame layOutRegister(QWidget &window, const QStringList &buttonCaptions,
                             const QList<QPair<QString, QWidget *>> &fields, const QString &memoLabel,
                             QPlainTextEdit *memo, const QString &photoLabel, PhotoBox *photo, QLineEdit *extension)
{
    RegisterFrame frame{};
    auto *bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (int i = 0; i < 3; ++i) {
        frame.buttons[i] = new QToolButton;
        frame.buttons[i]->setText(buttonCaptions.value(i));
        bar->addWidget(frame.buttons[i]);
    }

    auto *grid = new QGridLayout;
    for (int r = 0; r < fields.size(); ++r) {
        grid->addWidget(new QLabel(fields[r].first), r / 2, (r % 2) * 2, Qt::AlignRight);
        grid->addWidget(fields[r].second, r / 2, (r % 2) * 2 + 1);
    }
    const int memoRow = int(fields.size() + 1) / 2;
    grid->addWidget(new QLabel(memoLabel), memoRow, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memo, memoRow, 1, 1, 3);

    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(photoLabel));
    column->addWidget(photo);
    column->addWidget(extension);
    column->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addLayout(column);

    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        frame.statusPanels[i] = new QLabel(i == 0 ? QStringLiteral("信息提示：") : QString());
        status->addWidget(frame.statusPanels[i], i == 2 ? 1 : 0);
    }

    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    auto *middle = new QWidget;
    middle->setLayout(body);
    layout->addWidget(middle, 1);
    layout->addWidget(status);
    return frame;
}
