// SPDX-License-Identifier: MIT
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

// Builds the toolbar, the field grid, the photo column and the status bar, then hands back only
// the three buttons, leaving their connections to the caller.
RegisterFrame layOutRegister(QWidget &window, const QStringList &buttonCaptions,
                             const QList<QPair<QString, QWidget *>> &fields, const QString &memoLabel,
                             QPlainTextEdit *memo, const QString &photoLabel, PhotoBox *photo,
                             QLineEdit *photoExtension)
{
    RegisterFrame frame{};
    auto *bar = new QToolBar;
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // If the list has fewer than three captions, the missing ones come back from
    // QStringList::value as empty text, so the button still appears, with no caption.
    const auto addButton = [&](int index, const char *name) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(name));
        button->setText(buttonCaptions.value(index));
        bar->addWidget(button);
        return button;
    };
    frame.newButton = addButton(0, "newButton");
    frame.saveButton = addButton(1, "saveButton");
    frame.photoButton = addButton(2, "photoButton");

    auto *grid = new QGridLayout;
    for (int i = 0; i < fields.size(); ++i) {
        const auto &[label, control] = fields[i];
        // Field i goes to row i/2, with its label in column 0 or 2 and its control in column 1 or
        // 3. For example, the fifth field (i=4) takes row 2, columns 0 and 1, and the sixth (i=5)
        // takes row 2, columns 2 and 3.
        grid->addWidget(new QLabel(label), i / 2, (i % 2) * 2, Qt::AlignRight);
        grid->addWidget(control, i / 2, (i % 2) * 2 + 1);
    }
    // The memo takes the first row after the fields, rounding up for an odd count: five fields
    // fill rows 0 to 2, so (5+1)/2 gives row 3, and four fields give row 2.
    const int memoRow = int(fields.size() + 1) / 2;
    grid->addWidget(new QLabel(memoLabel), memoRow, 0, Qt::AlignRight | Qt::AlignTop);
    // It spans columns 1 to 3, the width of both control columns.
    grid->addWidget(memo, memoRow, 1, 1, 3);

    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(photoLabel));
    column->addWidget(photo);
    column->addWidget(photoExtension);
    column->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(grid, 1);
    body->addLayout(column);

    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    // The three panels users know; only the first has text.
    status->addWidget(new QLabel(QStringLiteral("信息提示：")));
    status->addWidget(new QLabel);
    status->addWidget(new QLabel, 1);

    // Setting the layout on the window makes every widget added below it a child of the window;
    // zero margins let the toolbar and status bar reach its edges.
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    auto *middle = new QWidget;
    middle->setLayout(body);
    layout->addWidget(middle, 1);
    layout->addWidget(status);
    return frame;
}

void showBeginnings(QWidget &window)
{
    // Moving the cursor to 0 scrolls each edit's visible text back to where it starts.
    for (QLineEdit *edit : window.findChildren<QLineEdit *>())
        edit->setCursorPosition(0);
}
