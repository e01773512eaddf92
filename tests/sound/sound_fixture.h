// Shared by the sound tests: Ogg files made at test time (a tone of
// tools/sound_files encoded by oggenc), the OpenAL device chosen through the
// environment (the null driver, or the WAV-file writer whose output the
// test reads back), and a data folder with a sound configuration.
//
// OpenAL Soft reads its configuration once per process, so a test program
// picks one device set-up before its first sound call.
#ifndef QV_TESTS_SOUND_SOUND_FIXTURE_H
#define QV_TESTS_SOUND_SOUND_FIXTURE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "client/main.h"
#include "text/translate.h"
#include "gui/gui_fixture.h"
#include "sound/sound.h"
#include "sound_files.h"
#include "support/test_support.h"
#include "world/lights.h"

namespace soundtest
{

// Encodes a tone with oggenc into `ogg_path`; true when the file exists.
inline bool make_ogg(const std::string &ogg_path, int ms, int channels = 1, int rate = 22050, double amplitude = 0.5)
{
	qvdata::tone t;
	t.ms = ms;
	t.channels = channels;
	t.rate = rate;
	t.amplitude = amplitude;
	return qvdata::write_ogg(ogg_path, t) && qvtest::path_exists(ogg_path);
}

// The null driver, optionally with a limit of sources.
inline void use_null_device(const std::string &conf_dir, int sources = 0)
{
	setenv("ALSOFT_DRIVERS", "null", 1);
	std::string conf = conf_dir + "/alsoft.conf";
	std::string text = sources > 0 ? "[general]\nsources = " + std::to_string(sources) + "\n" : "";
	qvtest::write_file(conf, text);
	setenv("ALSOFT_CONF", conf.c_str(), 1);
}

// The WAV-file writer into `wav_path`.
inline void use_wave_writer(const std::string &conf_dir, const std::string &wav_path)
{
	setenv("ALSOFT_DRIVERS", "wave", 1);
	std::string conf = conf_dir + "/alsoft.conf";
	qvtest::write_file(conf, "[wave]\nfile = " + wav_path + "\n");
	setenv("ALSOFT_CONF", conf.c_str(), 1);
}

// The samples of the writer's file (32-bit float, format tag 0xFFFE): the
// RIFF chunks are walked to the "data" chunk.
inline std::vector<float> wave_samples(const std::string &path)
{
	std::string s = qvtest::read_file(path);
	std::vector<float> out;
	size_t at = 12;
	while (at + 8 <= s.size()) {
		uint32_t len;
		memcpy(&len, s.data() + at + 4, 4);
		if (s.compare(at, 4, "data") == 0) {
			size_t end = std::min(s.size(), at + 8 + static_cast<size_t>(len));
			for (size_t p = at + 8; p + 4 <= end; p += 4) {
				float v;
				memcpy(&v, s.data() + p, 4);
				out.push_back(v);
			}
			return out;
		}
		at += 8 + len + (len & 1);
	}
	return out;
}

inline float peak(const std::vector<float> &samples)
{
	float m = 0.0f;
	for (float v : samples)
		m = std::max(m, std::fabs(v));
	return m;
}

// One sound element of a configuration.
struct sound_def {
	std::string name;
	std::string body; // the elements inside <sound>, variants included
};

inline std::string variant(const std::string &main, const std::string &intro = "", const std::string &outro = "")
{
	std::string v = "<variant>";
	if (!intro.empty())
		v += "<intro_sound>" + intro + "</intro_sound>";
	v += "<main_sound>" + main + "</main_sound>";
	if (!outro.empty())
		v += "<outro_sound>" + outro + "</outro_sound>";
	return v + "</variant>";
}

// A data folder with sound files and a configuration; the tables are
// initialised once per program and cleared before every test.
class SoundTest : public guitest::DataFileTest
{
protected:
	static void SetUpTestSuite()
	{
		DataFileTest::SetUpTestSuite();
		static bool started = false;
		if (started)
			return;
		init_translatables();
		video_mode_set = 1;
		init_sound_lists();
		started = true;
	}

	void SetUp() override
	{
		DataFileTest::SetUp();
		disable_sound = 0;
		enable_music = 0;
		sound_device[0] = '\0';
		destroy_sound();
		clear_sound_data();
		sound_config_loaded = 0;
		current_map_sound_def = -1;
		scene_minute_for_tests(60);
	}

	void TearDown() override
	{
		destroy_sound();
		clear_sound_data();
	}

	static void scene_minute_for_tests(int minute) { scene_minute = static_cast<int16_t>(minute); }

	// Makes sound/<name>.ogg of `ms` milliseconds.
	std::string ogg(const std::string &name, int ms, int channels = 1, double amplitude = 0.5)
	{
		std::string rel = "sound/" + name + ".ogg";
		qvtest::make_dirs(data_path + "sound");
		EXPECT_TRUE(make_ogg(data_path + rel, ms, channels, 22050, amplitude)) << rel;
		return rel;
	}

	// Writes sound/sound_config.xml with the given elements inside the root.
	void config(const std::string &elements, const std::string &doctype = "")
	{
		put_data("sound/sound_config.xml", "<?xml version=\"1.0\"?>\n" + doctype + "<sound_config>" + elements + "</sound_config>\n");
	}

public:
	static std::string sound(const std::string &name, const std::string &body)
	{
		return "<sound name=\"" + name + "\">" + body + "</sound>";
	}

protected:
	void load() { load_sound_config("sound/sound_config.xml"); }
};

} // namespace soundtest

#endif
