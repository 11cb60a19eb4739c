// The cash drawer opens on the receipt printer's ESC/POS pulse: ESC p 0 25 250 (drawer pin 2,
// 50 ms on, 500 ms off), sent to a USB printer the user chooses. Never blocks a sale.

export const DRAWER_PULSE = new Uint8Array([27, 112, 0, 25, 250]);

interface UsbEndpoint {
  direction: string;
  type: string;
  endpointNumber: number;
}
interface UsbInterface {
  interfaceNumber: number;
  alternate: { endpoints: UsbEndpoint[] };
}
interface UsbDevice {
  configuration: { interfaces: UsbInterface[] } | null;
  open(): Promise<void>;
  close(): Promise<void>;
  selectConfiguration(value: number): Promise<void>;
  claimInterface(n: number): Promise<void>;
  releaseInterface(n: number): Promise<void>;
  transferOut(endpoint: number, data: Uint8Array): Promise<unknown>;
}
interface Usb {
  requestDevice(options: { filters: { classCode: number }[] }): Promise<UsbDevice>;
}

/** Sends the pulse; false when there is no USB access or anything fails. */
export async function openCashDrawer(
  usb: Usb | undefined = (navigator as Navigator & { usb?: Usb }).usb,
): Promise<boolean> {
  if (!usb) {
    console.warn("WebUSB not available — cash drawer kick skipped");
    return false;
  }
  try {
    const device = await usb.requestDevice({ filters: [{ classCode: 7 }] });
    await device.open();
    if (device.configuration === null) await device.selectConfiguration(1);
    const iface = device.configuration?.interfaces[0];
    if (!iface) {
      await device.close();
      return false;
    }
    await device.claimInterface(iface.interfaceNumber);
    const out = iface.alternate.endpoints.find((e) => e.direction === "out" && e.type === "bulk");
    if (out) await device.transferOut(out.endpointNumber, DRAWER_PULSE);
    await device.releaseInterface(iface.interfaceNumber);
    await device.close();
    return true;
  } catch (error) {
    console.error("Cash drawer open failed:", error);
    return false;
  }
}
