/*
 * Lets two keys start and end recording and playback, then advances the movie, draws it and puts a
 * status line on top. The keys come first, so a press takes effect in the same call.
 */
#include "engine/movie/movie_hotkeys.h"

#include "engine/console/console.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/input/key_input.h"
#include "engine/movie/movie.h"
#include "platform/graphics/graphics_device.h"

// Recording wins when both flags are set. Playback reads like "Playing at 24/24 fps - 37/120".
std::string MovieStatusLine(const TMovie& movie)
{
    const std::string rate = std::to_string(movie._fps) + "/" + std::to_string(TMovie::FRAMES_PER_SECOND) + " fps";
    if (movie._recording) return "Recording at " + rate;
    if (movie._playing)
        return "Playing at " + rate + " - " + std::to_string(movie._currentFrameIndex) + "/" +
               std::to_string(movie._maxFrames);
    return "";
}

void TGameEngine::UpdateMovie()
{
    TMovie& movie = *_movie;
    if (KeyHit(MOVIE_RECORD_KEY)) {
        if (movie._recording)
            movie.Save(MOVIE_FILE);
        else
            movie.Record();
    }
    if (KeyHit(MOVIE_PLAY_KEY)) {
        // Stopping keeps no position: the next press loads the file again and plays from the
        // start.
        if (movie._playing)
            movie.Stop();
        else if (movie.Load(MOVIE_FILE))
            movie.Play();
    }
    // Runs before the status text is drawn, so a grab is taken ahead of this call's red line.
    movie.Update();
    if (movie._playing) movie.Render();

    const std::string status = MovieStatusLine(movie);
    if (status.empty() || !TConsole::_font) return;
    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(255, 0, 0);
    device.SetAlpha(1);
    DrawText(status, 10, static_cast<float>(_configFile->Graphics_GameHeight - 20), *TConsole::_font, 1);
    // Back to white, so that later drawing is not tinted red.
    device.SetColor(255, 255, 255);
}
