/*
 * Checks how the renderer detects the OpenGL version, extensions and entry points, first against a
 * made-up driver and then against the real one. The made-up driver is a loader function plus four
 * strings; a test sets which names are missing, runs detection, and reads the resulting globals,
 * the log of requested names or the chat lines. Detection writes process-wide pointers and flags,
 * so the fixtures put the default driver source back after each test. A GL window must be open
 * before detection, since some queries go to the real context even when the strings are made up.
 */
#include "render/load_gl_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "chat/chat_history.h"
#include "support/gl_window.h"
#include "support/test_support.h"

namespace
{

// A driver made up by the test: every name resolves except the missing
// ones, and every request is recorded.
std::set<std::string> missing_names;
// The loader is a plain function pointer and can carry no state, so its settings and its log live
// at namespace scope.
std::vector<std::string> requested_names;

// Gives the loader a non-null address to hand out. Its type fits no real entry point, so tests on
// the made-up driver compare the pointers and do not call them.
void never_called()
{
}

void *fake_loader(const char *name)
{
	// Logged before the missing check, so a name that fails to resolve still counts as requested.
	requested_names.push_back(name);
	if (missing_names.count(name))
		return nullptr;
	return reinterpret_cast<void *>(&never_called);
}

// Searches the log of the whole test: SetUp empties it, but a second detect() in the same test
// adds to it.
bool requested(const std::string &name)
{
	return std::find(requested_names.begin(), requested_names.end(), name) != requested_names.end();
}

// The pointers of every group, read through the same table the module uses.
struct entry_group {
	std::string name;
	std::vector<std::pair<std::string, bool>> entries; // name, fetched
};

// Takes a snapshot of which pointers are set at the time of the call, so call it after detection.
std::vector<entry_group> entry_groups()
{
	std::vector<entry_group> groups;
// Each group row of the table first pushes an empty group, then expands its entries, which append
// themselves to groups.back(). That order is what ties an entry to its group.
#define QV_GL_GROUP(group, entries) \
	groups.push_back(entry_group{#group, {}}); \
	entries
// The prefix is pasted on: the row for glBindBuffer tests the pointer QVglBindBuffer.
#define QV_GL_ENTRY(type, name) groups.back().entries.emplace_back(#name, QV##name != nullptr);
#include "render/gl_entry_points.def"
#undef QV_GL_ENTRY
#undef QV_GL_GROUP
	return groups;
}

// The result refers into the caller's vector and is valid as long as that vector. An unknown name
// fails the test but returns an empty group, so a caller's loop simply runs zero times.
const entry_group &group_named(const std::vector<entry_group> &groups, const std::string &name)
{
	for (const entry_group &g : groups)
		if (g.name == name)
			return g;
	static const entry_group none;
	ADD_FAILURE() << "no group " << name;
	return none;
}

// Needs a current GL context. A null string from the driver becomes an empty list.
std::string real_extension_list()
{
	const GLubyte *list = glGetString(GL_EXTENSIONS);
	return list ? reinterpret_cast<const char *>(list) : "";
}

// Holds a name for each bit of the extension set; one test expects the full mask from it, so a new
// bit needs its name here. The space at the end of each piece keeps neighbouring names from
// merging when the literals are joined.
const char *const all_known_extensions =
	"GL_ARB_multitexture GL_ARB_texture_compression GL_ARB_point_parameters GL_ARB_point_sprite "
	"GL_ARB_vertex_buffer_object GL_ARB_shadow GL_ARB_texture_env_combine GL_ARB_texture_env_crossbar "
	"GL_ARB_texture_env_dot3 GL_ARB_occlusion_query GL_ARB_depth_texture GL_ARB_fragment_program "
	"GL_ARB_vertex_program GL_ARB_fragment_shader GL_ARB_vertex_shader GL_ARB_shader_objects "
	"GL_ARB_shading_language_100 GL_ARB_texture_non_power_of_two GL_EXT_compiled_vertex_array "
	"GL_EXT_draw_range_elements GL_EXT_framebuffer_object GL_EXT_texture_compression_s3tc "
	"GL_EXT_texture_filter_anisotropic GL_SGIS_generate_mipmap GL_ARB_texture_mirrored_repeat "
	"GL_ARB_texture_rectangle GL_EXT_fog_coord GL_ATI_texture_compression_3dc "
	"GL_EXT_texture_compression_latc GL_EXT_texture_compression_rgtc GL_ARB_texture_cube_map "
	"GL_ARB_texture_float GL_EXT_abgr GL_EXT_gpu_program_parameters";

// Fixture for the made-up driver: each test starts with every name resolving, an empty request log
// and an empty chat history.
class InjectedDriver : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The texture-unit and anisotropy queries go to the real context.
		ASSERT_TRUE(qvtest::open_gl_window());
		missing_names.clear();
		requested_names.clear();
		// Lines printed before a user name is known go to the connection log.
		qvtest::use_temporary_home();
		init_chat_history();
	}
	void TearDown() override
	{
		// Without this reset, later tests would go on using the made-up loader.
		set_gl_driver_source(nullptr, nullptr);
		free_chat_history();
	}

	// Runs detection alone, without the chat report that init_gl_extensions adds. Each string may
	// be null. The missing names and the request log stay as they are, so a test can set missing
	// names first.
	void detect(const char *vendor, const char *renderer, const char *version, const char *list)
	{
		const gl_driver_strings strings = {vendor, renderer, version, list};
		set_gl_driver_source(fake_loader, &strings);
		init_opengl_extensions();
	}

	std::vector<std::string> chat_lines() const
	{
		std::vector<std::string> lines;
		// chat_history_last is the index of the last line, not a count, hence the inclusive bound.
		for (int i = 0; i <= chat_history_last; i++)
			lines.emplace_back(chat_history[i].text);
		return lines;
	}
};

struct version_case {
	const char *version;
	const char *missing; // one entry point the driver lacks, or null
	// Counts the core versions above 1.1: 0 is 1.1, 1 is 1.2, 4 is 1.5, 5 is 2.0 and 6 is 2.1.
	int gl_version;
};

TEST_F(InjectedDriver, CoreVersionIsTheLowerOfEntryPointsAndReportedVersion)
{
	// "2.1" without glWindowPos3sv, an entry of the 1.4 group, stops at 1.3 and gives 2. "1.3"
	// without a 2.1 entry still gives 2, because the string is the lower bound there. "4.5" is
	// capped at 6, and a string that does not begin with a number gives 0.
	const version_case cases[] = {
		{"2.1 Mesa 7.0", nullptr, 6},
		{"4.5 (Compatibility Profile) Mesa 22.3.6", nullptr, 6},
		{"2.0.1 NVIDIA", nullptr, 5},
		{"1.5", nullptr, 4},
		{"1.4.0 - Build 4.14", nullptr, 3},
		{"1.2", nullptr, 1},
		{"1.1", nullptr, 0},
		{"", nullptr, 0},
		{"OpenGL ES 2.0", nullptr, 0},
		{"2.1", "glWindowPos3sv", 2},
		{"2.1", "glTexImage3D", 0},
		{"2.1", "glUniformMatrix4x3fv", 5},
		{"1.3", "glUniformMatrix4x3fv", 2},
	};
	for (const version_case &c : cases) {
		// A name left over from the previous row would lower this row's version too.
		missing_names.clear();
		if (c.missing)
			missing_names.insert(c.missing);
		detect("Vendor", "Renderer", c.version, "");
		EXPECT_EQ(gl_version, c.gl_version) << c.version << " without " << (c.missing ? c.missing : "nothing");
		// Flag i belongs to version number i + 1, so gl_version 2 means the flags for 1.2 and 1.3
		// are set and the other four are clear.
		const bool flags[] = {is_GL_VERSION_1_2, is_GL_VERSION_1_3, is_GL_VERSION_1_4,
			is_GL_VERSION_1_5, is_GL_VERSION_2_0, is_GL_VERSION_2_1};
		for (int i = 0; i < 6; i++)
			EXPECT_EQ(flags[i], i < c.gl_version) << c.version << " flag " << i;
		EXPECT_STREQ(get_gl_version_str(), gl_versions_str[c.gl_version]);
	}
}

TEST_F(InjectedDriver, IncompleteVersionStopsTheChainBeforeHigherGroups)
{
	missing_names.insert("glWindowPos3sv");
	detect("Vendor", "Renderer", "2.1", "");

	EXPECT_EQ(gl_version, 2);
	EXPECT_EQ(supports_gl_version(1, 3), 1);
	EXPECT_EQ(supports_gl_version(1, 5), 0);
	EXPECT_EQ(supports_gl_version(2, 0), 0);
	// The incomplete group keeps what it found; higher groups are never asked.
	EXPECT_NE(QVglBlendColor, nullptr);
	EXPECT_FALSE(requested("glBindBuffer"));
	EXPECT_FALSE(requested("glCreateProgram"));
	EXPECT_FALSE(requested("glUniformMatrix2x3fv"));
	// The pointers outlive a test, so null here also relies on detection clearing what an earlier
	// test fetched.
	EXPECT_EQ(QVglBindBuffer, nullptr);
	EXPECT_EQ(QVglCreateProgram, nullptr);
	EXPECT_EQ(QVglUniformMatrix2x3fv, nullptr);
}

TEST_F(InjectedDriver, ReportedVersionBelowTheEntryPointsFetchesNoHigherGroup)
{
	// The loader would resolve every name here, so the version string alone holds the result at 3.
	detect("Vendor", "Renderer", "1.4", "");

	EXPECT_EQ(gl_version, 3);
	EXPECT_EQ(supports_gl_version(1, 5), 0);
	EXPECT_FALSE(requested("glBindBuffer"));
	EXPECT_EQ(QVglBindBuffer, nullptr);
}

TEST_F(InjectedDriver, RepeatedDetectionForgetsEarlierPointersAndBits)
{
	detect("Vendor", "Renderer", "2.1", all_known_extensions);
	// Asserted first: the null checks below prove nothing unless the first detection had filled
	// these in.
	ASSERT_NE(QVglCreateProgram, nullptr);
	ASSERT_EQ(have_extension(ext_framebuffer_object), 1);

	detect("Vendor", "Renderer", "1.2", "");
	EXPECT_EQ(QVglCreateProgram, nullptr);
	EXPECT_EQ(QVglBindFramebufferEXT, nullptr);
	EXPECT_EQ(extensions, 0u);
}

struct name_case {
	const char *list;
	int bit;
	// The exact return value of have_extension, 0 or 1.
	int expected;
};

TEST_F(InjectedDriver, ExtensionsAreMatchedByWholeName)
{
	// A plain substring search would fail these rows. In the second one the longer name comes
	// first, so the search has to go on past a match that ends in the middle of a word.
	const name_case cases[] = {
		{"GL_ARB_shadow_ambient", arb_shadow, 0},
		{"GL_ARB_shadow_ambient GL_ARB_shadow", arb_shadow, 1},
		{"GL_ARB_shadow GL_ARB_shadow_ambient", arb_shadow, 1},
		{"  GL_ARB_shadow  ", arb_shadow, 1},
		{"XGL_ARB_shadow", arb_shadow, 0},
		{"GL_ARB_texture_env_combine4", arb_texture_env_combine, 0},
		{"GL_EXT_texture_compression_s3tc_srgb", ext_texture_compression_s3tc, 0},
		{"GL_ARB_texture_float", arb_texture_float, 1},
		{"GL_ARB_texture_float", ext_abgr, 0},
		{"GL_EXT_abgr", ext_abgr, 1},
		{"GL_ARB_multitexture_x", arb_multitexture, 0},
	};
	for (const name_case &c : cases) {
		detect("Vendor", "Renderer", "2.1", c.list);
		EXPECT_EQ(have_extension(c.bit), c.expected) << "'" << c.list << "' bit " << c.bit;
	}
}

TEST_F(InjectedDriver, EveryBitOfTheSetStandsAlone)
{
	detect("Vendor", "Renderer", "2.1", "GL_EXT_gpu_program_parameters GL_ARB_texture_float");

	// The constants are 64 bits wide because the set has bits above 31; shifting a plain int by 33
	// would be undefined.
	EXPECT_EQ(extensions, (UINT64_C(1) << ext_gpu_program_parameters) | (UINT64_C(1) << arb_texture_float));
	// Bits 33 and 31 are the two that were listed, and 32 lies between them. Bit 1 would light up
	// if 33 were wrapped to 32 bits, and 64 and -1 lie outside the set and must read as 0.
	EXPECT_EQ(have_extension(33), 1);
	EXPECT_EQ(have_extension(31), 1);
	EXPECT_EQ(have_extension(32), 0);
	EXPECT_EQ(have_extension(1), 0);
	EXPECT_EQ(have_extension(64), 0);
	EXPECT_EQ(have_extension(-1), 0);

	detect("Vendor", "Renderer", "2.1", all_known_extensions);
	EXPECT_EQ(extensions, (UINT64_C(1) << QV_EXTENSION_COUNT) - 1);
}

TEST_F(InjectedDriver, IncompleteExtensionGroupLeavesItsBitClearButKeepsFoundPointers)
{
	// One missing entry is enough to refuse the extension, yet the others of its group are still
	// fetched. Callers must therefore test the bit, not a single pointer.
	missing_names.insert("glMapBufferARB");
	detect("Vendor", "Renderer", "2.1", "GL_ARB_vertex_buffer_object GL_ARB_shadow");

	EXPECT_EQ(have_extension(arb_vertex_buffer_object), 0);
	EXPECT_EQ(have_extension(arb_shadow), 1);
	EXPECT_NE(QVglBindBufferARB, nullptr);
	EXPECT_EQ(QVglMapBufferARB, nullptr);
	EXPECT_NE(QVglUnmapBufferARB, nullptr);
}

TEST_F(InjectedDriver, UnlistedExtensionFetchesNothing)
{
	detect("Vendor", "Renderer", "2.1", "GL_ARB_shadow");

	EXPECT_FALSE(requested("glBindFramebufferEXT"));
	EXPECT_EQ(QVglBindFramebufferEXT, nullptr);
}

struct driver_case {
	const char *vendor;
	const char *renderer;
	// Both columns are 0 or 1 and are compared directly with the module's flags.
	int vertex_problem;
	int multitexture_problem;
};

TEST_F(InjectedDriver, ProblemDriversLoseTheirBrokenExtension)
{
	// Vendor and renderer count together: a 945 under the vendor "Mesa" is left alone, and so is
	// an Intel HD 4000. The vendor text is matched closely, since "S3Graphics" without the space
	// is not a problem driver.
	const driver_case cases[] = {
		{"Intel Open Source Technology Center", "Mesa DRI Intel(R) 945GM", 1, 0},
		{"Intel Corporation", "Intel 965/963 Graphics Media Accelerator", 1, 0},
		{"Intel Corporation", "Intel(R) HD Graphics 4000", 0, 0},
		{"S3 Graphics", "ProSavage", 0, 1},
		{"S3Graphics", "ProSavage", 0, 0},
		{"SiS", "Mirage", 0, 1},
		{"Mesa", "llvmpipe 945", 0, 0},
	};
	GLint real_units = 0;
	glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &real_units);
	// With a single real unit, the fallback value of 1 for a multitexture problem could not be
	// told from the normal result.
	ASSERT_GT(real_units, 1);

	for (const driver_case &c : cases) {
		detect(c.vendor, c.renderer, "2.1", "GL_ARB_multitexture GL_ARB_vertex_program");
		const std::string what = std::string(c.vendor) + " / " + c.renderer;
		EXPECT_EQ(vertex_program_problem, c.vertex_problem) << what;
		EXPECT_EQ(multitexture_problem, c.multitexture_problem) << what;
		EXPECT_EQ(have_extension(arb_vertex_program), !c.vertex_problem) << what;
		EXPECT_EQ(have_extension(arb_multitexture), !c.multitexture_problem) << what;
		EXPECT_EQ(get_texture_units(), c.multitexture_problem ? 1 : real_units) << what;
	}
}

TEST_F(InjectedDriver, BlockedExtensionDoesNotFetchItsEntryPoints)
{
	detect("Intel", "945G", "2.1", "GL_ARB_vertex_program");

	// The driver block comes before the fetch, so a listed but blocked extension requests nothing.
	EXPECT_FALSE(requested("glBindProgramARB"));
}

TEST_F(InjectedDriver, MissingStringsKeepEveryBitClear)
{
	detect(nullptr, nullptr, nullptr, nullptr);

	EXPECT_EQ(extensions, 0u);
	EXPECT_EQ(gl_version, 0);
	// Without the multitexture bit the unit count is 1, whatever the real context offers.
	EXPECT_EQ(get_texture_units(), 1);
}

TEST_F(InjectedDriver, ReportTellsThePlayerWhatIsUsedInOrder)
{
	// No shader extensions, so the shaders are not built on the fake driver.
	const gl_driver_strings strings = {"Vendor", "Renderer", "2.1",
		"GL_ARB_multitexture GL_ARB_point_sprite GL_ARB_texture_rectangle GL_EXT_fog_coord"};
	missing_names.insert("glMapBufferARB");
	set_gl_driver_source(fake_loader, &strings);
	// Cleared so that the last check shows this call setting it, not an earlier test.
	gl_extensions_loaded = 0;
	init_gl_extensions();

	const std::vector<std::string> lines = chat_lines();
	// The report writes one line per extension in a fixed order, found or not, so the indexes
	// below are positions in that order.
	ASSERT_EQ(lines.size(), 24u);
	// The first byte of a line is its colour: 127 plus the colour number, here 137. The cast is
	// needed because that does not fit a signed char.
	const char green2 = static_cast<char>(127 + 10);
	const char red1 = static_cast<char>(127 + 0);
	EXPECT_EQ(lines[0], std::string(1, green2) + "GL_ARB_multitexture extension found, using it.");
	EXPECT_EQ(lines[1], std::string(1, red1) + "Couldn't find the GL_ARB_texture_env_combine extension, not using it...");
	EXPECT_EQ(lines[3], std::string(1, green2) + "GL_ARB_point_sprite extension found, using it.");
	EXPECT_EQ(lines[8], std::string(1, red1) + "Couldn't find the GL_ARB_vertex_buffer_object extension, not using it...");
	EXPECT_EQ(lines[19], std::string(1, green2) + "GL_ARB_texture_rectangle extension found, NOT using it...");
	EXPECT_EQ(lines[20], std::string(1, green2) + "GL_EXT_fog_coord extension found, NOT using it...");
	EXPECT_EQ(lines[23], std::string(1, red1) + "Couldn't find the GL_EXT_texture_filter_anisotropic extension, not using it...");
	// The filter value stays at 1 when the extension is not offered.
	EXPECT_EQ(anisotropic_filter, 1.0f);
	EXPECT_EQ(gl_extensions_loaded, 1);
}

TEST_F(InjectedDriver, VertexProgramWarningComesBeforeTheReport)
{
	const gl_driver_strings strings = {"Intel", "945GM", "2.1", "GL_ARB_vertex_program"};
	set_gl_driver_source(fake_loader, &strings);
	init_gl_extensions();

	const std::vector<std::string> lines = chat_lines();
	// The 24 report lines plus the warning. The warning comes first and shifts the report by one,
	// so the vertex program line, at 13 in the report, is at 14 here.
	ASSERT_EQ(lines.size(), 25u);
	EXPECT_EQ(lines[0], std::string(1, static_cast<char>(127 + 7)) +
		"Your card reports having vertex program capabilities, but the support is buggy, so we disabled it.");
	EXPECT_EQ(chat_history[0].channel, 3);
	EXPECT_EQ(lines[14], std::string(1, static_cast<char>(127)) +
		"Couldn't find the GL_ARB_vertex_program extension, not using it...");
}

TEST_F(InjectedDriver, AnisotropyIsReadFromTheDriverWhenOffered)
{
	// A driver that does not know this query leaves the variable alone, so the zero leads to the
	// skip below.
	GLfloat real_max = 0.0f;
	glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &real_max);
	if (real_max <= 1.0f)
		GTEST_SKIP() << "the driver offers no anisotropy";
	const gl_driver_strings strings = {"Vendor", "Renderer", "2.1", "GL_EXT_texture_filter_anisotropic"};
	set_gl_driver_source(fake_loader, &strings);
	init_gl_extensions();

	EXPECT_EQ(anisotropic_filter, real_max);
}

// Fixture for the window's own driver, with neither loader nor strings replaced.
class RealDriver : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(qvtest::open_gl_window());
		set_gl_driver_source(nullptr, nullptr);
	}
	void TearDown() override { set_gl_driver_source(nullptr, nullptr); }
};

TEST_F(RealDriver, GlxHandsOutPointersForUnknownNames)
{
	// Why the version string must bound the chain on this platform.
	EXPECT_NE(SDL_GL_GetProcAddress("glQvNoSuchEntryPoint"), nullptr);
}

TEST_F(RealDriver, EveryEntryPointOfTheDetectedVersionAndExtensionsIsFetched)
{
	init_opengl_extensions();
	ASSERT_GE(gl_version, 4) << "Mesa offers at least GL 1.5";

	// Read after detection, because the snapshot records which pointers are set now.
	const std::vector<entry_group> groups = entry_groups();
	const char *const core_groups[] = {"GL_VERSION_1_2", "GL_VERSION_1_3", "GL_VERSION_1_4",
		"GL_VERSION_1_5", "GL_VERSION_2_0", "GL_VERSION_2_1"};
	// Group v belongs to version number v + 1: with gl_version 4 the loop checks groups 0 to 3,
	// which are 1.2 to 1.5.
	for (int v = 0; v < gl_version; v++)
		for (const auto &entry : group_named(groups, core_groups[v]).entries)
			EXPECT_TRUE(entry.second) << entry.first;

	// Only extensions that have entry points are paired here; the others are a bare bit with no
	// group in the table.
	const std::pair<int, const char *> extension_groups[] = {
		{arb_multitexture, "GL_ARB_multitexture"},
		{arb_texture_compression, "GL_ARB_texture_compression"},
		{arb_point_parameters, "GL_ARB_point_parameters"},
		{arb_vertex_buffer_object, "GL_ARB_vertex_buffer_object"},
		{arb_occlusion_query, "GL_ARB_occlusion_query"},
		{arb_vertex_program, "GL_ARB_vertex_program"},
		{arb_vertex_shader, "GL_ARB_vertex_shader"},
		{arb_shader_objects, "GL_ARB_shader_objects"},
		{ext_compiled_vertex_array, "GL_EXT_compiled_vertex_array"},
		{ext_draw_range_elements, "GL_EXT_draw_range_elements"},
		{ext_framebuffer_object, "GL_EXT_framebuffer_object"},
		{ext_fog_coord, "GL_EXT_fog_coord"},
		{ext_gpu_program_parameters, "GL_EXT_gpu_program_parameters"},
	};
	for (const auto &eg : extension_groups) {
		// A clear bit promises nothing about the pointers, so such a group is passed over.
		if (!have_extension(eg.first))
			continue;
		for (const auto &entry : group_named(groups, eg.second).entries)
			EXPECT_TRUE(entry.second) << entry.first;
	}
}

TEST_F(RealDriver, GroupsHoldTheirEntryPointCounts)
{
	const std::vector<entry_group> groups = entry_groups();
	size_t core = 0, total = 0;
	for (const entry_group &g : groups) {
		total += g.entries.size();
		// rfind with position 0 is a prefix test, which separates the core groups from the
		// extension groups.
		if (g.name.rfind("GL_VERSION_", 0) == 0)
			core += g.entries.size();
	}
	// Six core groups and thirteen extension groups. Adding or removing a row in the table means
	// updating these totals.
	EXPECT_EQ(groups.size(), 19u);
	EXPECT_EQ(core, 213u);
	EXPECT_EQ(total, 406u);
	EXPECT_EQ(group_named(groups, "GL_VERSION_2_0").entries.size(), 93u);
	EXPECT_EQ(group_named(groups, "GL_ARB_vertex_program").entries.size(), 62u);
}

TEST_F(RealDriver, BitsFollowTheDriverListAndTheCallsWork)
{
	init_opengl_extensions();
	// The spaces at both ends let the first and last names match as whole words in the searches
	// below.
	const std::string list = " " + real_extension_list() + " ";
	const std::pair<int, const char *> plain[] = {
		{arb_texture_env_combine, "GL_ARB_texture_env_combine"},
		{arb_texture_non_power_of_two, "GL_ARB_texture_non_power_of_two"},
		{ext_texture_compression_s3tc, "GL_EXT_texture_compression_s3tc"},
		{ati_texture_compression_3dc, "GL_ATI_texture_compression_3dc"},
	};
	for (const auto &p : plain)
		EXPECT_EQ(have_extension(p.first), list.find(std::string(" ") + p.second + " ") != std::string::npos) << p.second;

	// Asserted because the calls below go through pointers that are sure to be set only when this
	// bit is.
	ASSERT_EQ(have_extension(arb_vertex_buffer_object), 1);
	GLuint name = 0;
	QVglGenBuffersARB(1, &name);
	EXPECT_NE(name, 0u);
	QVglDeleteBuffersARB(1, &name);
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RealDriver, RealLoaderWithAnOldVersionStringClaimsOnlyThatVersion)
{
	const gl_driver_strings strings = {"Vendor", "Renderer", "1.3 Old", ""};
	set_gl_driver_source(nullptr, &strings);
	init_opengl_extensions();

	EXPECT_EQ(gl_version, 2);
	EXPECT_FALSE(is_GL_VERSION_1_4);
	// glBlendColor belongs to the 1.4 group. The real loader would return a pointer for it, so
	// null shows that the version string stopped the fetch.
	EXPECT_EQ(QVglBlendColor, nullptr);
}

} // namespace
