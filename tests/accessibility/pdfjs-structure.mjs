// What pdf.js (the library of a browser's PDF viewer) gives a screen reader
// of a PDF: each page's structure tree (getStructTree) and its text in
// drawing order with the marked-content sequences it lies in
// (getTextContent). Prints one JSON document:
//   {"pages": [{"structTree": ..., "text": [{"str": ..., "marks": ["P:p3R_mc0", ...]}]}]}
// Usage: node pdfjs-structure.mjs PDFJS_DIST_FOLDER FILE.pdf [PASSWORD_FILE]
// (PASSWORD_FILE: an encrypted file's password on its first line).
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

const [folder, file, passwordFile] = process.argv.slice(2);
const pdfjs = await import(pathToFileURL(join(folder, "legacy/build/pdf.mjs")).href);

const password = passwordFile ? readFileSync(passwordFile, "utf8").split(/\r?\n/)[0] : "";

const document = await pdfjs.getDocument({
  data: new Uint8Array(readFileSync(file)),
  password,
  useSystemFonts: false,
  disableFontFace: true,
  verbosity: 0,
}).promise;

const pages = [];
for (let number = 1; number <= document.numPages; ++number) {
  const page = await document.getPage(number);
  const structTree = await page.getStructTree();
  const content = await page.getTextContent({ includeMarkedContent: true });
  const marks = [];
  const text = [];
  for (const item of content.items) {
    if (item.type === "beginMarkedContent" || item.type === "beginMarkedContentProps") {
      marks.push(`${item.tag}:${item.id ?? ""}`);
    } else if (item.type === "endMarkedContent") {
      marks.pop();
    } else if (item.str !== undefined) {
      text.push({ str: item.str, marks: [...marks] });
    }
  }
  pages.push({ structTree, text });
}
process.stdout.write(JSON.stringify({ pages }));
await document.destroy();
