// PLAY_SOUND from the scripted game server on 127.0.0.1: a frame with a
// 4-byte payload is refused with the forged-frame warning, a whole one
// becomes a sound object of the server's sound number at its cell.
#include <SDL/SDL.h>

#include "client/dispatch.h"
#include "sound_fixture.h"
#include "support/client_connection.h"

namespace
{

// Frames travel from the scripted server through the receive thread into network.queue; the test
// itself dispatches them, and the handler creates the sound objects.
class SoundNetworkTest : public soundtest::SoundTest
{
protected:
	static void SetUpTestSuite()
	{
		SoundTest::SetUpTestSuite();
		static bool started = false;
		if (started)
			return;
		started = true;
		ASSERT_NO_FATAL_FAILURE(qvtest::start_client_network());
	}

	void SetUp() override
	{
		SoundTest::SetUp();
		enable_sound = 1;
		ASSERT_NO_FATAL_FAILURE(network.start());
	}

	void TearDown() override
	{
		// The receive thread is stopped before the connection it reads from is closed.
		network.stop();
		close_connection();
		SoundTest::TearDown();
	}

	qvtest::ReceiveThread network;
};

TEST_F(SoundNetworkTest, AShortPlaySoundIsRefusedAndAWholeOnePlaced)
{
	put_data("sound/a.ogg", "decoded only on a device");
	config(sound("Thunder1", soundtest::variant("sound/a.ogg")));
	load();
	ASSERT_EQ(0, sound_server_ids[4]);
	// Both frames have type 14 (0e) and little-endian fields. The raw one has length 5, the type
	// byte and 4 of payload, so it ends after sound 4 and x 20. The second adds 1e 00, y 30. The
	// pause keeps the connection open meanwhile.
	qvtest::ScriptedServer server(qvtest::with_announce({
		R"({"send_raw": "0e 05 00 04 00 14 00"})",
		R"({"send": {"type": 14, "payload": "04 00 14 00 1e 00"}})",
		R"({"mark": "sent"})",
		R"({"pause_ms": 3000})",
	}));
	ASSERT_NO_FATAL_FAILURE(qvtest::connect_client(server));
	ASSERT_TRUE(server.wait_for_mark("sent", 10)) << server.finish();
	sound_object thunder = sound_object();
	// Polls for at most 500 * 20 ms, ten seconds, and stops at the first object.
	for (int i = 0; i < 500 && thunder.cookie == 0; i++) {
		dispatch_queued_messages(network.queue);
		for (const sound_object &o : sound_objects)
			if (o.cookie)
				thunder = find_sound_object(o.cookie);
		SDL_Delay(20);
	}
	ASSERT_NE(0u, thunder.cookie);
	EXPECT_EQ(0, thunder.type);
	EXPECT_EQ(20, thunder.x);
	EXPECT_EQ(30, thunder.y);
	EXPECT_NE(std::string::npos, logged_here().find("CAUTION: Possibly forged PLAY_SOUND packet received."));
	int objects = 0;
	for (const sound_object &o : sound_objects)
		objects += o.cookie != 0;
	EXPECT_EQ(1, objects) << "the short frame made none";
}

} // namespace
