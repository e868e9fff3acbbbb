/*
 * Unpacks the network event from a "DispatchMessage" body and passes its number and buffer to the
 * script function Network.OnSocket.
 */
#include "core/socket_command.h"

#include "core/network_manager.h"
#include "core/util.h"
#include "platform/base/errors.h"
#include "platform/script/value_convert.h"

void SocketCommand::Execute(IMessage* message) {
    // A null message, an empty body and a body of another kind all give null here, so one check
    // covers them.
    const AppFramework::NetworkEvent* ev = message ? message->Body().As<AppFramework::NetworkEvent>() : nullptr;
    if (!ev) throw base::ArgumentException("DispatchMessage: the body is not a network event");
    AppFramework::Util::CallMethod(
        "Network", "OnSocket",
        {script::Value(ev->key), script::ValueOf<std::shared_ptr<AppFramework::ByteBuffer>>::To(ev->value)});
}
