/*
 * Builds one goods frame and queues it on the match connection: the kind byte, a sub-code, then
 * the goods id and the count, each four bytes with the low byte first.
 */
#include "rewards/goods_cmd.h"

#include "rewards/context.h"
#include "match/match.h"
#include "protocol/kinds.h"

namespace rewards {

void SendGoodsCmd(Context& c, uint8_t subCode, int32_t goodsId, int32_t count)
{
    protocol::GameFrame frame{};
    frame[protocol::frame_byte::Kind] = protocol::CmdGoods;
    frame[protocol::goods_byte::SubCode] = subCode;
    // A count of 300 (0x12C) goes out as 0x2C, 0x01, 0, 0.
    for (int i = 0; i < 4; ++i) {
        frame[static_cast<std::size_t>(protocol::goods_byte::GoodsId + i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(goodsId) >> (8 * i));
        frame[static_cast<std::size_t>(protocol::goods_byte::Count + i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(count) >> (8 * i));
    }
    match::QueueMatchFrame(c, frame);
}

} // namespace rewards
