// Recordings ("egress"): placeholder until the mixer lands.
export class EgressManager {
  constructor(service, log) { this.service = service; this.log = log; this.active = new Map(); }
  isRecording(roomName) { return [...this.active.values()].some((e) => e.roomName === roomName); }
  roomFinished() {}
  async stopAll() {}
}
