#pragma once
// The framed text above a character (a player's speech bubble, a survivor's name tag), drawn in
// the window's own pixels so that its text stays sharp at any scale, with the pointer under it.
#include <functional>
#include <string>

class TBitmapFont;

// The frame is centred on (centreX, anchorY) of the game's pixels; its top lies topOffset(text
// height) window pixels below the anchor's scaled height, or just below the score and objective
// panels when they would cover it there. The text keeps its tags.
void DrawSpeechBubble(const std::string& text, float centreX, float anchorY, TBitmapFont& font,
                      const std::function<float(float textHeight)>& topOffset);
