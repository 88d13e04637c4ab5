// Lets FluidSynth read a tune's bytes and play its first moments with no sound output.
#include "media/midicheck.h"

#include <fluidsynth.h>

#include <memory>
#include <vector>

namespace thwonk {

std::string midiFault(std::string_view bytes, int sampleRate)
{
    // Our own limits, for what the library cannot judge: reading a file of any size into memory,
    // and the length of a burst of events it would have to take in one go.
    if (bytes.empty())
        return "the file is empty";
    if (bytes.size() > maxTuneBytes)
        return "the file is larger than " + std::to_string(maxTuneBytes) + " bytes";

    const std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(new_fluid_settings(),
                                                                                     delete_fluid_settings);
    if (!settings)
        return "the synthesiser cannot be set up";
    fluid_settings_setnum(settings.get(), "synth.sample-rate", sampleRate);
    // No soundfont is loaded, so notes make no voices; few voices keep a dense tune cheap here.
    fluid_settings_setint(settings.get(), "synth.polyphony", 16);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 0);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    const std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(new_fluid_synth(settings.get()),
                                                                            delete_fluid_synth);
    if (!synth)
        return "the synthesiser cannot be set up";
    const std::unique_ptr<fluid_player_t, decltype(&delete_fluid_player)> player(new_fluid_player(synth.get()),
                                                                               delete_fluid_player);
    if (!player)
        return "the synthesiser cannot be set up";
    if (fluid_player_add_mem(player.get(), bytes.data(), bytes.size()) != FLUID_OK ||
        fluid_player_play(player.get()) != FLUID_OK)
        return "FluidSynth cannot read it as a MIDI file";

    // A quarter of a second, in the synthesiser's own blocks.
    constexpr int frames = 64;
    std::vector<float> left(frames), right(frames);
    for (int done = 0; done < sampleRate / 4; done += frames)
        fluid_synth_write_float(synth.get(), frames, left.data(), 0, 1, right.data(), 0, 1);

    if (fluid_player_get_status(player.get()) != FLUID_PLAYER_PLAYING)
        return "FluidSynth cannot play it: the file is damaged, or the tune is over at once";
    // A file FluidSynth misreads (too many tracks for its reader, for one) goes on "playing"
    // nothing.
    if (fluid_player_get_total_ticks(player.get()) <= 0)
        return "FluidSynth reads no music in it";
    return {};
}

} // namespace thwonk
