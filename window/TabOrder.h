#pragma once

class QWidget;

// Chains the window's controls in reading order for Tab and Shift+Tab.
void applyTabOrder(QWidget &window);
