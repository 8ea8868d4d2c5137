// Builds the receipt of receipt30.json into ESC/POS bytes with the npm
// libraries a web developer would reach for, and reports jobs per second.
// Usage: node npm_receipt.js [RECEIPT_JSON] [SECONDS_PER_LIBRARY]
'use strict';
const fs = require('fs');
const path = require('path');
const { Printer, InMemory, Style } = require('escpos-buffer');
const { ThermalPrinter, PrinterTypes, CharacterSet } = require('node-thermal-printer');

const jobFile = process.argv[2] || path.join(__dirname, 'receipt30.json');
const seconds = Number(process.argv[3] || 2);
const lines = JSON.parse(fs.readFileSync(jobFile, 'utf8')).prtLines;

const styles = {
  '倍高': Style.DoubleHeight,
  '倍宽': Style.DoubleWidth,
  '倍高宽': Style.DoubleHeight | Style.DoubleWidth,
};

async function escposBuffer() {
  const connection = new InMemory();
  const printer = await Printer.CONNECT('MP-4200 TH', connection);
  await printer.setCodepage('gb2312');
  for (const line of lines) await printer.writeln(String(line.Data ?? ''), styles[line.OptionX2] || 0);
  await printer.feed(3);
  await printer.cutter();
  return connection.buffer();
}

const thermal = new ThermalPrinter({
  type: PrinterTypes.EPSON,
  interface: 'tcp://127.0.0.1:9', // never opened: only the buffer is built
  characterSet: CharacterSet.CHINA,
});
async function nodeThermalPrinter() {
  thermal.clear();
  for (const line of lines) {
    const style = line.OptionX2;
    if (style === '倍高') thermal.setTextDoubleHeight();
    else if (style === '倍宽') thermal.setTextDoubleWidth();
    else if (style === '倍高宽') thermal.setTextQuadArea();
    thermal.println(String(line.Data ?? ''));
    if (style) thermal.setTextNormal();
  }
  thermal.newLine();
  thermal.newLine();
  thermal.newLine();
  thermal.cut();
  return thermal.getBuffer();
}

async function measure(name, build) {
  let bytes = 0;
  for (let i = 0; i < 200; ++i) bytes = (await build()).length; // warm-up
  let jobs = 0;
  const start = process.hrtime.bigint();
  const end = start + BigInt(Math.round(seconds * 1e9));
  let now = start;
  while (now < end) {
    for (let i = 0; i < 100; ++i) await build();
    jobs += 100;
    now = process.hrtime.bigint();
  }
  const secs = Number(now - start) / 1e9;
  console.log(`${name} ${(jobs / secs).toFixed(0)} jobs/s ${((secs / jobs) * 1e6).toFixed(2)} us/job ${bytes} bytes`);
}

(async () => {
  await measure('escpos-buffer', escposBuffer);
  await measure('node-thermal-printer', nodeThermalPrinter);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
