#pragma once
// One running transfer. Releasing the last reference ends it: a pooled
// service cancels an unfinished transfer, a loner service waits for its end.
namespace hftp {

class IService {
public:
    virtual ~IService() = default;
    virtual void Wait() {}
};

}  // namespace hftp
