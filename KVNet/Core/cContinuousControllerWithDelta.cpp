/*
 * Adds a relative step, parameter 4100, to the continuous controller. Each tick polls the delta
 * driver and sends any step before the base tick runs. Incoming 4100 messages are applied to the
 * driver and forwarded. All other methods go to cContinuousController.
 */
#include "KVNet/Core/cContinuousControllerWithDelta.h"

#include "KVNet/Core/KVControlPayload.h"
#include "KVNet/Core/cContinuousControllerWithDeltaDriver.h"

// The same driver reaches the base as its value driver and is kept here as the delta driver. Five
// parameters give 4100 its own inform list.
cContinuousControllerWithDelta::cContinuousControllerWithDelta(const char* name,
                                                               cContinuousControllerWithDeltaDriver* driver)
    : cContinuousController(name, driver, NUMBER_OF_PARAMETERS)
    , mDeltaDriver(driver)
{
}

cContinuousControllerWithDelta::~cContinuousControllerWithDelta()
{
    // Unregistering here, while the whole object still exists, leaves mRegistered false, so the
    // cNetObject destructor has nothing to report.
    Unregister();
}

void cContinuousControllerWithDelta::ActionTick()
{
    if (mDeltaDriver != nullptr)
    {
        UWORD delta = mDeltaDriver->GetDelta();
        bool send = true;
        // Slow generation pairs ticks. For example, delta 3 on one tick is held and nothing is
        // sent; delta 2 on the next tick sends 5. A zero delta while nothing is held holds
        // nothing.
        if (mSlowDeltaGeneration)
        {
            if (!mDeltaPending)
            {
                if (delta != 0)
                {
                    mHeldDelta = delta;
                    mDeltaPending = true;
                }
                send = false;
            }
            else
            {
                // UWORD addition wraps, so two's complement steps add as signed values. A held
                // 0xFFFF (minus one) plus 1 gives 0, which the check below does not send.
                delta = UWORD(delta + mHeldDelta);
                mDeltaPending = false;
            }
        }
        if (send && delta != 0)
        {
            SendOwnUWORD(cContinuousControllerWithDeltaDriver::M_DELTA, delta);
        }
    }
    // The base tick runs after the delta is posted, so a step goes out before the same tick's
    // value and touched updates.
    cContinuousController::ActionTick();
}

void cContinuousControllerWithDelta::EntrypointMessage(cKVNetMessage& message)
{
    if (message.mMethod != cContinuousControllerWithDeltaDriver::M_DELTA)
    {
        cContinuousController::EntrypointMessage(message);
        return;
    }
    if (!KV_CHECK_CONTROL_PAYLOAD(message, sizeof(UWORD), GetName()))
    {
        return;
    }
    if (mDeltaDriver != nullptr)
    {
        mDeltaDriver->ApplyDelta(message.GetUWORD(0));
    }
    // The step is forwarded even without a driver, cut to its two bytes. The sending link is
    // skipped.
    SendToInformList(message, sizeof(UWORD));
}
