#pragma once

namespace danfe {

// Windows are laid out in twips, 1440 to the logical inch of the screen.
double screenLogicalDpi();
int twipsToPixels(double twips);
double pixelsToTwips(int pixels);

}  // namespace danfe
