#include "CorvoGUI/Core/App/SingleInstanceGuard.h"

#include <QSharedMemory>

bool TakeSingleInstance(QSharedMemory& memory)
{
    // The second time round for a segment that the create found under the key file it made.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (memory.attach(QSharedMemory::ReadOnly))
        {
            memory.detach();
            if (memory.attach(QSharedMemory::ReadOnly))
            {
                memory.detach();
                return false;
            }
        }
        if (memory.create(1, QSharedMemory::ReadWrite))
        {
            return true;
        }
        if (memory.error() != QSharedMemory::AlreadyExists)
        {
            return false;
        }
    }
    return false;
}
