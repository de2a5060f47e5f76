// The page's entry: the explorer's page, started once the program has loaded. Another module (the
// page's tests among them) reaches the one Page through this module's `page`.
import {startPage} from './velmyr-page.js';

export const page = await startPage(document);
