#pragma once

class QAbstractButton;

// The face of a pressed toggle button. Styles that mark a checked button only by a slightly
// darker face (Fusion and the other non-native ones) get the palette's highlight colour with
// highlighted text instead, so that a pressed rank or skill stands out at a glance. Windows' own
// style already draws a checked button in its accent colour and is left as it is. Either way a
// toggle is drawn as a compact button (CompactButtonStyle): its caption uses the whole inside.
namespace ToggleStyle {

void apply(QAbstractButton *toggle);

} // namespace ToggleStyle
