#pragma once

#include <QColor>
#include <QPalette>

// The colour schemes the screens are tried under besides the desktop's default: the screenshot
// tool renders them on request and the tests measure the screens' contrast on them.

// A dark scheme as desktops commonly give Fusion: dark grey faces, white text, blue selection.
inline QPalette darkTrialPalette()
{
    QPalette dark;
    const QColor face(0x35, 0x35, 0x35);
    const QColor field(0x2a, 0x2a, 0x2a);
    const QColor blue(0x2a, 0x82, 0xda);
    const QColor dimmed(0x7f, 0x7f, 0x7f);
    dark.setColor(QPalette::Window, face);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, field);
    dark.setColor(QPalette::AlternateBase, face);
    dark.setColor(QPalette::ToolTipBase, face);
    dark.setColor(QPalette::ToolTipText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, dimmed);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, face);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Link, blue);
    dark.setColor(QPalette::Highlight, blue);
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Light, face.lighter(150));
    dark.setColor(QPalette::Midlight, face.lighter(125));
    dark.setColor(QPalette::Mid, face.darker(120));
    dark.setColor(QPalette::Dark, face.darker(150));
    dark.setColor(QPalette::Shadow, Qt::black);
    for (const QPalette::ColorRole role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(QPalette::Disabled, role, dimmed);
    dark.setColor(QPalette::Disabled, QPalette::Base, face);
    dark.setColor(QPalette::Disabled, QPalette::Highlight, dimmed);
    return dark;
}

// A high-contrast light scheme: black on white throughout, a strong blue selection.
inline QPalette highContrastTrialPalette()
{
    QPalette light(Qt::black, Qt::white, Qt::white, Qt::black, Qt::gray, Qt::black, Qt::white);
    light.setColor(QPalette::Button, Qt::white);
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0xa0));
    light.setColor(QPalette::HighlightedText, Qt::white);
    light.setColor(QPalette::Link, QColor(0x00, 0x00, 0xa0));
    light.setColor(QPalette::PlaceholderText, QColor(0x40, 0x40, 0x40));
    for (const QPalette::ColorRole role :
        {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        light.setColor(QPalette::Disabled, role, QColor(0x60, 0x60, 0x60));
    return light;
}
